#pragma once

#include "platform/ui/Dialogs.h"

namespace ui {

// The real dialogs: QMessageBox, QInputDialog, QFileDialog and QPrintDialog
// with Portuguese captions. On the offscreen platform nobody can answer a
// dialog, so it is reported as unattended instead of waiting for ever.
class WidgetDialogService : public DialogService {
public:
    DialogAnswer run(const DialogRequest& request) override;
};

} // namespace ui
