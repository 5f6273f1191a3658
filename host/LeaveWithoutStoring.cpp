#include "host/LeaveWithoutStoring.h"

#include <QList>

LeaveWithoutStoring::LeaveWithoutStoring()
    : m_previous(ui::setDialogService(this))
{
}

LeaveWithoutStoring::~LeaveWithoutStoring()
{
    ui::setDialogService(m_previous);
}

ui::TModalResult LeaveWithoutStoring::answerFor(ui::MsgDlgButtons buttons)
{
    const auto has = [buttons](ui::MsgDlgBtn b) { return buttons.testFlag(b); };
    if (has(ui::mbYes) && has(ui::mbNo))
        return has(ui::mbCancel) ? ui::mrNo : ui::mrYes;
    if (has(ui::mbCancel))
        return ui::mrCancel;
    if (has(ui::mbOK))
        return ui::mrOk;
    const QList<ui::MsgDlgBtn> shown = ui::buttonsInOrder(buttons);
    return shown.isEmpty() ? ui::mrOk : ui::resultOf(shown.first());
}

ui::DialogAnswer LeaveWithoutStoring::run(const ui::DialogRequest& request)
{
    if (request.kind != ui::DialogKind::Message)
        return {ui::mrCancel, {}};
    return {answerFor(request.buttons), {}};
}
