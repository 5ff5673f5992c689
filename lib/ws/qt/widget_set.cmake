# cl::qt: Qt 6 Widgets, for every system but Windows, and the default there.
# Its headers speak of Qt types, so a program on the installed library finds
# Qt too.
if(WIN32)
  set(widget_set_available OFF)
  set(widget_set_default OFF)
else()
  set(widget_set_available ON)
  set(widget_set_default ON)
endif()
set(widget_set_dependency Qt6 COMPONENTS Widgets)
