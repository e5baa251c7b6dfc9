/*
 * Defines the services pointer that editor code shares, initially null.
 */
#include "editor/common/editor_services.h"

namespace velmo {

IEditorServices* g_pApp = nullptr;

}  // namespace velmo
