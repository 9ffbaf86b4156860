#pragma once

// Makes the kit's classes and view extensions known to the scene loader. The app calls it once at start,
// before any scene or nib loads (a static library would otherwise drop the classes nothing names).
void linkUIKitClasses();
