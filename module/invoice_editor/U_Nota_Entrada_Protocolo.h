#pragma once

#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QObject>

#include <memory>

class TF_Nota_Entrada_Detalhe_Novo;

namespace report {
class DatasetRowSource;
class DataText;
class Label;
class ShapeControl;
struct BandEvent;
} // namespace report

// The payment protocol of a closed invoice: one protocol per payable title
// (advances left out) with the supplier, the invoice, the title and the
// bank data of the payee, three to an A4 page, shown in the preview.
class TNota_Entrada_Protocolo : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Protocolo(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Protocolo() override;

    db::Query Q_Protocolo;
    report::Report ppProtocolo;

    void btnProtocoloClick();
    void ppProtocoloBeforePrint(report::Report& Sender);
    void ppDetailBand1BeforePrint(report::BandEvent& Evento);

    // The report's controls the print handlers change.
    report::DataText* ppDBTextNotaEntrada = nullptr;
    report::DataText* ppDBTextTitulo = nullptr;
    report::ShapeControl* ppLine1 = nullptr;
    report::Label* ppLabelVendedor = nullptr;
    report::DataText* ppDBTextVendedor = nullptr;
    std::vector<report::Control*> RegiaoBanco;

private:
    void CriaRelatorio();
    void AbreProtocolo();

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    std::unique_ptr<report::DatasetRowSource> m_linhas;
    QString m_mascaraNota, m_mascaraTitulo;
};

// Q_Protocolo (SEQUENCIAL_NOTA_ENTRADA): the invoice's titles as its payable
// list selects them, without advances, by due date.
QString SQLProtocolo();
