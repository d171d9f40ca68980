/* Graphviz's configuration for a static mingw-w64 build of what the family chart needs: the dot
 * layout and the SVG renderer, with no plugins loaded at run time, no expat (HTML-like labels are
 * shown as plain text) and no zlib (no compressed SVG). */
#ifndef QUILLARY_GRAPHVIZ_CONFIG_H
#define QUILLARY_GRAPHVIZ_CONFIG_H

#define HAVE_UNISTD_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_MALLOC_H 1
#define HAVE_STRCASECMP 1
#define HAVE_STRNCASECMP 1
#define HAVE_VSNPRINTF 1
#define HAVE_CBRT 1
#define HAVE_INTPTR_T 1
#define HAVE_SSIZE_T 1

#define DEFAULT_DPI 96
#define DEFAULT_FONTPATH "C:/WINDOWS/FONTS"
#define GVPLUGIN_CONFIG_FILE "config6"
#define PACKAGE_VERSION GRAPHVIZ_VERSION
#define BROWSER "start"
#define GVLIBDIR "."

#endif
