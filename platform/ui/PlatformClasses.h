#pragma once

namespace platform {

class ClassRegistry;

// Registers the platform's own classes and the properties scene files may set on them.
void registerPlatformClasses(ClassRegistry& registry);

} // namespace platform
