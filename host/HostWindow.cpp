#include "host/HostWindow.h"

#include "host/ModuleLibrary.h"
#include "hostdb/MonitoramentoDemoData.h"
#include "platform/ui/Application.h"

#include <QFormLayout>
#include <QLabel>
#include <QMenu>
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

    // The e-document manager on the demo's documents.
    auto* manager = new QPushButton(QStringLiteral("Gerenciador e-Doc"));
    manager->setObjectName(QStringLiteral("B_GerenciadorEdoc"));
    using ManagerFn = void (*)(int, int);
    auto openManager = reinterpret_cast<ManagerFn>(module.symbol("Ex_Gerenciador_eDoc"));
    if (openManager) {
        auto* menu = new QMenu(manager);
        menu->setObjectName(QStringLiteral("MenuGerenciadorEdoc"));
        const struct {
            const char16_t* caption;
            int entry;
            int id;
        } entries[] = {
            {u"NF-e 5501 (autorizada)", 1, 9001},
            {u"NF-e 5502 (em digitação)", 1, 9002},
            {u"NF-e 5503 (cancelada)", 1, 9003},
            {u"NF-e 88001 avulsa (certificados)", 1, 9020},
            {u"Romaneio 9050 (NF-e 5501 a 5503)", 2, 9050},
            {u"Romaneio 9660 da filial Ponta Porã (sem NF-e, notas em formulário)", 2, 9660},
            {u"CT-e 801 (em digitação)", 3, 9101},
            {u"Viagem 9150 (CT-e 801 a 803)", 4, 9150},
            {u"NF-e 7101 da filial Curitiba (componentes)", 1, 9101},
            {u"NF-e 7102 da filial Curitiba (componentes, em digitação)", 1, 9102},
            {u"MDF-e 7201 da filial Curitiba (componentes, em digitação)", 5, 9201},
            {u"CT-e 7801 da filial Curitiba (componentes)", 3, 9701},
            {u"Viagem 9750 da filial Curitiba (componentes, CT-e 7802)", 4, 9750},
            {u"Romaneio 9760 da filial Curitiba (componentes: NF-e 7102, viagem e MDF-e 7202)", 2, 9760},
            {u"NFS-e 15 (em digitação)", 6, 9401},
            {u"NFS-e 17 (autorizada)", 6, 9403},
            {u"NFS-e 16 da filial Curitiba (componentes)", 6, 9402},
            {u"Ordem de compra de gado 3106 (NF-e 5601 e 5602 do acerto)", 7, 3106},
            {u"Ordem de compra de gado 9770 da filial Curitiba (componentes: NF-e 7111 e 7112 do acerto)", 7,
             9770},
        };
        for (const auto& e : entries) {
            QAction* action = menu->addAction(QString::fromUtf16(e.caption));
            const int entry = e.entry;
            const int id = e.id;
            ui::connectGuarded(action, &QAction::triggered, this,
                               [openManager, entry, id](bool) { openManager(entry, id); });
        }
        manager->setMenu(menu);
    } else {
        manager->setEnabled(false);
        manager->setToolTip(QStringLiteral("O módulo carregado ainda não exporta Ex_Gerenciador_eDoc."));
    }
    layout->addWidget(manager);

    // The trip-monitoring form on the demo manifest.
    auto* monitoramento = new QPushButton(QStringLiteral("Monitoramento de Viagem"));
    monitoramento->setObjectName(QStringLiteral("B_MonitoramentoViagem"));
    using MonitoringFn = void (*)(int, int);
    auto openMonitoring = reinterpret_cast<MonitoringFn>(module.symbol("Ex_IntegracaoMonitoramentoViagens"));
    if (openMonitoring) {
        ui::connectGuarded(monitoramento, &QPushButton::clicked, this,
                           [openMonitoring](bool) { openMonitoring(1, hostdb::DemoRomaneioMonitoramento); });
    } else {
        monitoramento->setEnabled(false);
        monitoramento->setToolTip(
            QStringLiteral("O módulo carregado ainda não exporta Ex_IntegracaoMonitoramentoViagens."));
    }
    layout->addWidget(monitoramento);

    // The invoice print layouts with their report designer.
    auto* layouts = new QPushButton(QStringLiteral("Layout Nota Fiscal"));
    layouts->setObjectName(QStringLiteral("B_LayoutNotaFiscal"));
    using LayoutsFn = void (*)();
    auto openLayouts = reinterpret_cast<LayoutsFn>(module.symbol("Ex_LayoutNotaFiscal"));
    if (openLayouts) {
        ui::connectGuarded(layouts, &QPushButton::clicked, this, [openLayouts](bool) { openLayouts(); });
    } else {
        layouts->setEnabled(false);
        layouts->setToolTip(QStringLiteral("O módulo carregado ainda não exporta Ex_LayoutNotaFiscal."));
    }
    layout->addWidget(layouts);
}
