/* Gives its caller the constant 1, and keeps no state. */
int assets_helper(void) { return 1; }
