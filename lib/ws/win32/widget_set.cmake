# cl::win32: the raw Win32 API, for Windows alone, and its default there. It
# links only the system's own libraries.
set(widget_set_available ${WIN32})
set(widget_set_default ${WIN32})
set(widget_set_dependency)
