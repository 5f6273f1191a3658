#include "host/HostWindow.h"

#include "host/ModuleLibrary.h"
#include "platform/ui/Application.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HostWindow::HostWindow(ModuleLibrary& module, const QStringList& handOver)
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Korda — Notas de Entrada (host de demonstração)"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Módulo:"), new QLabel(module.path()));
    form->addRow(QStringLiteral("Parâmetros entregues:"), new QLabel(handOver.join(u'\n')));
    layout->addLayout(form);

    auto* workspace = new QPushButton(QStringLiteral("Notas de Entrada"));
    workspace->setObjectName(QStringLiteral("B_NotasEntrada"));
    auto open = reinterpret_cast<ModuleLibrary::WorkspaceFn>(module.symbol("Ex_F_Nota_Entrada_Novo"));
    if (open) {
        ui::connectGuarded(workspace, &QPushButton::clicked, this, [open](bool) { open(nullptr, 0); });
    } else {
        workspace->setEnabled(false);
        workspace->setToolTip(QStringLiteral("O módulo carregado ainda não exporta Ex_F_Nota_Entrada_Novo."));
    }
    layout->addWidget(workspace);
}
