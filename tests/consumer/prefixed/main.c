/* Each library's index.html under its own name, holding its own bytes. */
#include <string.h>

#include "scripts.h"
#include "styles.h"

static int holds(const unsigned char *bytes, size_t size, const char *text)
{
    return size == strlen(text) && memcmp(bytes, text, size) == 0;
}

int main(void)
{
    return holds(css_index_html, css_index_html_size, "body { color: red }\n") &&
                   holds(js_index_html, js_index_html_size, "<script src=\"app.js\"></script>\n") &&
                   js_index_html[js_index_html_size] == 0
               ? 0
               : 1;
}
