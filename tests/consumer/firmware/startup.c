/* The start-up code of the board: the vector table, and a reset handler that copies .data from
   flash, clears .bss and calls main, as a vendor's does; main ends the run. */
#include <stdint.h>

extern uint32_t _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];
int main(void);
void reset_handler(void);
void fault_handler(void);
void semihosting_exit(int passed);

__attribute__((section(".isr_vector"), used)) static void (*const vectors[])(void) = {
    (void (*)(void))_estack, reset_handler, fault_handler, fault_handler,
    fault_handler,           fault_handler, fault_handler,
};

void reset_handler(void)
{
    uint32_t *from = _sidata, *to = _sdata;
    while (to < _edata)
        *to++ = *from++;
    for (to = _sbss; to < _ebss; ++to)
        *to = 0;
    semihosting_exit(main() == 0);
}

/* A fault (a read of what was never copied, say) ends the run as a failure, never a hang. */
void fault_handler(void)
{
    semihosting_exit(0);
}
