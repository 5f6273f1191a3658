#pragma once

#include "module/framework/C_Print_Form.h"
#include "module/printing/U_ModeloDocumento.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <memory>

class IImplementsEdoc;
class QCheckBox;

namespace report {
class Report;
}

// "Impressão de Documentos" of the CT-e selected in an e-document manager
// (key list 16): the service contracts with subcontracted carriers and the
// declarations takers require, filled from templates one CT-e at a time
// (key list 17 holds it meanwhile), and the freight letters and fuel supply
// the manager prints itself.
class TF_eDocImpressaoDocumentos : public TF_Print_Form5 {
    Q_OBJECT
public:
    // The manager that opens the dialog prints its freight letters and fuel
    // supply; without one (or one that has none) those boxes stay disabled.
    explicit TF_eDocImpressaoDocumentos(IImplementsEdoc* Gerenciador = nullptr, QWidget* AOwner = nullptr);
    ~TF_eDocImpressaoDocumentos() override;

    QCheckBox* chkCartaFrete = nullptr;
    QCheckBox* chkAbastecimento = nullptr;
    QCheckBox* chkContrato = nullptr;
    QCheckBox* chkDeclaracao = nullptr;
    db::Query ppQ_Reports;

    QString DiretorioTemp;
    QString Software; // "OPENOFFICE" or "NENHUM"
    int cont = 0;
    std::unique_ptr<report::Report> CurrentReport;
    QStringList DocOpenOffice;
    TDadosModelo Dados{QStringLiteral("RBspd_")};

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender) {}
    void B_VisualizaClick(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender) override { B_VisualizaClick(Sender); }

private:
    void Relatorio(bool Imprimir);
    void Office(bool Imprimir, QObject* Sender);

    IImplementsEdoc* m_gerenciador = nullptr;
};

extern TF_eDocImpressaoDocumentos* F_eDocImpressaoDocumentos;
