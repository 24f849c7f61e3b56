// The controls of the custom, application and removal pages' templates, shared by the templates and the pages.
#pragma once

namespace setupapp {

enum PageControl : int {
    IDC_DIRECTORY_LABEL = 121, // application page: the destination's label; custom page: the printer name's
    IDC_DESTINATION = 122,
    IDC_LOCAL_PORT = 131,
    IDC_LOCAL_PORTS = 132,
    IDC_NETWORK_PORT = 133,
    IDC_NETWORK_PRINTERS = 134,
    IDC_PRINTER_NAME = 135,
    IDC_DEFAULT_PRINTER = 136,
    IDC_INSTALL = 137,
    IDC_BROWSE = 138,
    IDC_APPLICATION_LIST = 149,
    IDC_DESCRIPTION_BOX = 153,
    IDC_DESCRIPTION = 154,
    IDC_STARTUP_GROUP = 155,
};

} // namespace setupapp
