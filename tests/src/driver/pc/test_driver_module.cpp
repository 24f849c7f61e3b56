// A module that carries the driver's model and settings resources, for trying the driver's entries on a PC without
// the driver module itself.
