/* The core renderers' plugin library with only its SVG renderer and device: what the family
 * chart draws with. It keeps Graphviz's own name for the library, "core". */
#include "gvplugin.h"

extern gvplugin_installed_t gvdevice_svg_types[];
extern gvplugin_installed_t gvrender_svg_types[];

static gvplugin_api_t apis[] = {
    {API_device, gvdevice_svg_types},
    {API_render, gvrender_svg_types},
    {(api_t)0, 0},
};

gvplugin_library_t gvplugin_core_LTX_library = {"core", apis};
