// On the widget-free core's include path only, ahead of Qt's: every QtWidgets header
// includes this one, so a widget include in the core stops here, whatever its form.
#error "src/common, src/subthread and src/modbus are widget-free: no QtWidgets header here"
