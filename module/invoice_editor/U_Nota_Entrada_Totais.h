#pragma once

#include "platform/db/DataSource.h"

#include <QObject>

#include <functional>

class QWidget;
class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataEdit;
class DataDateEdit;
} // namespace ui

// The editor's header values (pnlValores): products total, freight,
// discounts, accessory expenses, IPI, ICMS substitution, service value and
// the invoice total, the net and gross weights, and the entry and issue
// dates (in pnlDocumento). It keeps VALOR_TOTAL consistent with its parts,
// copies the item sums into the header and computes the weights.
class TNota_Entrada_Totais : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Totais(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Totais() override;

    // Recomputes VALOR_TOTAL (not for a CAT 108/2013 import invoice). A
    // failure reaches the error dialog and leaves the total as it was.
    void Valor_Total(QObject* Sender = nullptr);
    // Copies the item sums into the header and stores the invoice.
    void AtualizaValorNota();
    // Net and gross weight from the items.
    void PesoNota();

    // Handlers.
    void DBEdit7Enter(QObject* Sender = nullptr);
    void DBEdit7Exit(QObject* Sender = nullptr);
    void DBEdit6Exit(QObject* Sender = nullptr);
    void DBEdit8Exit(QObject* Sender = nullptr);
    void DBEdit9Enter(QObject* Sender = nullptr);
    void DBEdit9Exit(QObject* Sender = nullptr);
    void DBEdit10Enter(QObject* Sender = nullptr);
    void DBEdit26Exit(QObject* Sender = nullptr);
    void DBEdit27Exit(QObject* Sender = nullptr);
    void DBEdit29Exit(QObject* Sender = nullptr);
    void DBDateEdit1Enter(QObject* Sender = nullptr);
    void DBDateEdit1Exit(QObject* Sender = nullptr);
    void DBDateEdit1PropertiesCloseUp(QObject* Sender = nullptr);
    void dbDataEmissaoEnter(QObject* Sender = nullptr);

    // Imported invoices: the weights are locked.
    // The locks of an imported invoice; false lifts them for the next invoice.
    void TravaNotaImportada(bool trava = true);
    // The invoice has items or payables: both dates disabled and read-only.
    void TravaDatas(bool Trava);
    // A new invoice with payables: the entry date disabled and read-only.
    void TravaDataEntrada(bool Trava);

    // Services of the items section: the redistribution of the header's
    // discounts and expenses over the items (RecalculaImpostoItens) and the
    // item form's discount edits (enabled while the header has no
    // discount). Until that section gives them, neither runs.
    std::function<void()> RecalculaImpostoItens;
    std::function<void(bool)> HabilitaDescontoItem;
    // The invoice has occurrence reports (the occurrence-report section's
    // list); until that section gives it, the report linked in the header
    // (ID_BOLETIM_OCORRENCIA_DEV) counts.
    std::function<bool()> PossuiBoletimOcorrencia;

    ui::DataEdit* DBEdit7 = nullptr;  // TOTAL_PRODUTOS
    ui::DataEdit* DBEdit6 = nullptr;  // FRETE
    ui::DataEdit* DBEdit8 = nullptr;  // DESCONTOS
    ui::DataEdit* DBEdit9 = nullptr;  // DESPESAS_ACESSORIAS
    ui::DataEdit* DBEdit27 = nullptr; // VALOR_IPI
    ui::DataEdit* DBEdit26 = nullptr; // SUBSTITUICAO_ICMS
    ui::DataEdit* DBEdit29 = nullptr; // VALOR_SERVICO
    ui::DataEdit* DBEdit10 = nullptr; // VALOR_TOTAL
    QWidget* pnlPeso = nullptr;
    ui::DataEdit* DBEditPesoLiquido = nullptr;
    ui::DataEdit* DBEditPesoBruto = nullptr;
    ui::DataDateEdit* DBDateEdit1 = nullptr;   // DATA_ENTRADA
    ui::DataDateEdit* dbDataEmissao = nullptr; // DATA_EMISSAO

    db::DataSource DS_Nota_Entrada;
    // Binds the controls to the invoice the editor shows.
    void LigaDados();

private:
    void CriaControles();
    bool Editando() const;
    double ValorDe(const char* campo) const;
    bool TemBoletins() const;
    void DataEnter(ui::DataDateEdit* data, const QString& mensagem);
    void RegraFinanceira();

    TF_Nota_Entrada_Detalhe_Novo& Editor;
};
