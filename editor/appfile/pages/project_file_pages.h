#pragma once

#include "editor/common/file_property_pages.h"

namespace velmo {

// Installs the factory by which windows that show files they may not have open (the project
// tree) get the three file pages. main() calls it once at start-up.
void InstallFilePropertyPages();

}  // namespace velmo
