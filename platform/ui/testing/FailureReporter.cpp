#include "platform/ui/testing/FailureReporter.h"

#include <QStringList>
#include <QtDebug>

namespace ui::testing {

namespace {

FailureReporter& slot() {
    static FailureReporter reporter;
    return reporter;
}

QString kindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Message:
        return QStringLiteral("message");
    case DialogKind::Input:
        return QStringLiteral("input box");
    case DialogKind::OpenFile:
        return QStringLiteral("open-file dialog");
    case DialogKind::SaveFile:
        return QStringLiteral("save-file dialog");
    case DialogKind::Print:
        return QStringLiteral("print dialog");
    case DialogKind::Folder:
        return QStringLiteral("folder dialog");
    }
    return {};
}

} // namespace

FailureReporter setFailureReporter(FailureReporter reporter) {
    return std::exchange(slot(), std::move(reporter));
}

void reportFailure(const QString& message) {
    if (slot())
        slot()(message);
    else
        qCritical("%s", qUtf8Printable(message));
}

QString describe(const DialogRequest& request) {
    QStringList captions;
    for (MsgDlgBtn b : buttonsInOrder(request.buttons))
        captions << buttonCaption(b);
    return kindName(request.kind) + QStringLiteral(" \"") + request.title + QStringLiteral("\": \"") +
           request.text + QStringLiteral("\" [") + captions.join(QLatin1Char('/')) + QLatin1Char(']');
}

} // namespace ui::testing
