# cl::headless: widgets in memory only, with no screen; the tests' widget
# set, and a program's where there is nothing to show it on. Built for every
# system, on the standard library alone.
set(widget_set_available ON)
set(widget_set_default OFF)
set(widget_set_dependency)
