#pragma once

namespace velmo {

// Hands the application what each part of the editor makes: the classes of every template, the
// file property pages and the actions palette. It runs once, before CAdminApplication starts;
// main() calls it, and so does whatever starts the whole editor as a user would.
void RegisterEditorParts();

}  // namespace velmo
