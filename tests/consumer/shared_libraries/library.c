#include <stddef.h>
#include <string.h>

#include "res.h"

/* The bytes of the library's own config.json, found by its path and by its name, which must be
   one array; NULL where they are not. */
__attribute__((visibility("default"))) const unsigned char* CONFIG_FUNCTION(size_t* size)
{
    const struct vortell_file* file = res_find("config.json");
    if (file == NULL || file->data != config_json || file->size != config_json_size)
        return NULL;
    *size = file->size;
    return file->data;
}
