/*
 * Exports config_json and its size through a function the build names.
 */
#include <stddef.h>

#include ASSETS_HEADER

__attribute__((visibility("default"))) const unsigned char* CONFIG_FUNCTION(size_t* size)
{
    *size = config_json_size;
    return config_json;
}
