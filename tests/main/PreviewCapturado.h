#pragma once

#include "module/framework/U_Preview.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"
#include "platform/ui/testing/DialogScript.h"

#include <QCoreApplication>

#include <optional>

// The next preview window the action opens, closed once it has drawn: the
// document it showed lands in `documento`.
inline void CapturaPreview(ui::testing::DialogScript& script, std::optional<report::Document>& documento)
{
    script.expectForm<TF_Preview>([&documento](TF_Preview& p) {
        QCoreApplication::processEvents();
        if (!p.Executed)
            p.NumEdit1Enter(&p);
        if (const report::Document* d = p.ppViewer1->document())
            documento = *d;
        return ui::mrCancel;
    });
}
