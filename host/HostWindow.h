#pragma once

#include <QWidget>

class ModuleLibrary;

// The host's own window: what is loaded and connected, and the module
// screens it can open.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    HostWindow(ModuleLibrary& module, const QStringList& handOver);
};
