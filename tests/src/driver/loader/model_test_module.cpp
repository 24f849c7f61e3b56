// A module that carries the model resources as the driver does, for testing the loader without the driver.
