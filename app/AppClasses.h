#pragma once

// Makes every class that the app's scenes, nibs and the application name known to the scene loader. Called
// once at start, before the application launches (a static library would otherwise drop the classes that
// nothing names in code).
void linkAppClasses();
