/* Holds its own text twice, through the table and through the initializer. */
#include <string.h>

#include "linted_assets.h"
#include "main_text.h"

int main(void)
{
    return main_c_size == main_text_size && memcmp(main_c, main_text, main_c_size) == 0 ? 0 : 1;
}
