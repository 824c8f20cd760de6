#pragma once
// Qt's file dialog keeps its history, its last folder and its layout in a settings file
// of its own (QtProject.conf in the user's configuration folder). The workbench keeps
// its whole configuration in its one INI file, so that store is pointed where nothing
// can be created: it reads as empty and its writes fail quietly.

namespace bytebench {

// Affects only QSettings objects of the platform's native format in the user scope; the
// workbench itself never uses QSettings, so this reaches only Qt's internal users.
void keepQtDialogStateInMemory();

} // namespace bytebench
