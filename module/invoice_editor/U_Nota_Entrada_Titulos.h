#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QToolButton;
class QWidget;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Titulo_Pagar;
class TNota_Entrada_Contrato;

namespace ui {
class DataGrid;
}

namespace db {
class Database;
}

// The codes of the invoice's items whose cost rows do not add up to their
// cost value (compared to the cent); empty when all agree.
QStringList ItensDivergenciaRateio(db::Database& Banco, const rtl::Variant& Nota);

// One instalment of a carrier's plan and the value it takes.
struct TParcelaTransportadora {
    int numero = 0;
    double percentual = 0;
    int dias_vencimento = 0;
};

// The title values of a carrier plan run: each instalment but the last takes
// its share of the value to pay (to the cent) and the last the rest; the
// retained taxes are split by the same shares, the last again taking the
// rest, so the titles add up to the value to pay less the retained amount.
std::vector<double> ValoresParcelasTransportadora(const std::vector<TParcelaTransportadora>& Plano,
                                                  int UltimaParcela, double ValorPagar, double Retido);

// The invoice's payables (the group " Titulos a Pagar " of the tab
// "Fin&anceiro", page tbsTituloPagar): the list of its own titles and of
// the advance and contract amounts applied to it, the buttons' rules, the
// change and delete through the payable-title forms, the unlinking of
// advances and contract titles, and the carrier instalment plan of freight
// invoices. It also owns the header group "Contrato Despesas".
class TNota_Entrada_Titulos : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Titulos(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Titulos() override;

    // Controls.
    QGroupBox* GroupBox2 = nullptr; // " Titulos a Pagar "
    QWidget* Panel9 = nullptr;
    QToolButton* b_add_vencimento = nullptr;
    QToolButton* b_modifica_vencimento = nullptr;
    QToolButton* b_exclui_vencimento = nullptr;
    ui::DataGrid* view_Titulo_Pagar = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Adiciona2 = nullptr;
    QAction* Modifica2 = nullptr;
    QAction* Exclui2 = nullptr;

    db::UpdateSql Upd_Titulo_Pagar;
    db::DataSource DS_Titulo_Pagar;
    // The carrier instalment plan of the invoice (sequencial_nota_entrada).
    db::Query Q_VerificaTransportadora;

    TNota_Entrada_Contrato* Contrato = nullptr;

    // The running payable action ("Modifica").
    QString flag;

    // The shell's steps.
    // After the editor's show: the instalment of a contract invoice just
    // imported, the buttons' rules.
    void MostraNota();
    // The category's rule for the three buttons (closing, reopening, page change).
    void controlaBotoesTitulosPagar();
    void ReabreTitulos();

    // Handlers.
    // The add action: stores the header, applies the supplier's advances,
    // offers receivables for compensation and creates the title of what is
    // left to pay (or the carrier's instalments), then links the receivables.
    void b_add_vencimentoClick();
    void b_modifica_vencimentoClick();
    void b_exclui_vencimentoClick();
    void view_Titulo_PagarDblClick();
    void Q_Titulo_PagarAfterOpen(db::Dataset& DataSet);
    void Q_Titulo_PagarAfterInsert(db::Dataset& DataSet);
    void Q_Titulo_PagarBeforePost(db::Dataset& DataSet);
    void Q_Titulo_PagarAfterScroll(db::Dataset& DataSet);

    // The carrier plan.
    void ReabreVerificaTransportadora();
    // The plan is in force for the invoice (its first row).
    bool GeraTituloFreteAuto() const;
    // The instalment run of the add action when the plan is in force: every
    // instalment written in one transaction with its cost rows (and the
    // first one approved under the criterion "S"); the list is reopened on
    // its last row. Returns the last instalment's key. The category's title
    // kind must be allowed to the user (else a warning and a silent abort,
    // nothing written); any error rolls the whole run back.
    double GeraParcelasTransportadora(double ValorPagar, double Retido, const rtl::Variant& Favorecido,
                                      const rtl::Variant& EmpresaLocal);

    // The add action's routines.
    bool Valida_GeracaoTitPagar_ImpostosRetidos(double Sequencial_Nota_Entrada);
    double ValorNotaTransferenciaICMS(double SequencialNotaEntrada);
    void VinculaAdiantamentosOrdemCompra(db::Query& Adiantamentos, db::Query& Ordens, double TotalNota,
                                         double Nota);
    void VencimentoSugerido(int Origem, QString& Data);
    // "S" when the last add action found a suggested due date, else empty;
    // whether that run took receivables for compensation.
    QString InsereDataVencimentoTitulo;
    bool InseriuCompensacao = false;

private:
    struct TAdicao;
    void CriaControles();
    double ValorPago(bool SemImpostos) const;
    double TotalNota() const;
    void GravaCabecalho();
    void AplicaAdiantamentos(TAdicao& Run);
    bool CalculaValorPagar(TAdicao& Run);
    void OfereceCompensacao(TAdicao& Run);
    rtl::Variant EmpresaLocal() const;
    rtl::Variant Favorecido() const;
    void ValidaEspecieUsuario() const;
    QString SugereVencimento();
    void CriaTitulo(TAdicao& Run, const QString& Sugestao);
    void PreencheTitulo(TAdicao& Run, db::Query& Titulo, const QString& Sugestao);
    bool GravaTituloAutomatico(TAdicao& Run, TF_Titulo_Pagar& Lista);
    void InsereCustoTitulo(TAdicao& Run);
    void VinculaCompensacao(TAdicao& Run);
    void FinalizaAdicao();
    void CriaMenu();
    void PreparaConsultas();
    db::Query& Q() const;
    db::Field& Nota(const char* Campo) const;
    db::Database& Banco() const;
    QString Situacao() const;
    bool PodeAlterarOuExcluir() const;
    void DevolveMainTable();
    // The payable-title list created the way the editor creates it, open on
    // one title; false when the user's list does not show it.
    bool AbreListaTitulo(TF_Titulo_Pagar& Lista, const rtl::Variant& Chave, bool Filtro);
    void ModificaTitulo();
    void ExcluiTitulo();
    void ExcluiTituloProprio();
    void ExcluiSemPerguntar();
    void DesvinculaTitulo();
    // Removes every payable of a carrier-plan invoice after the user's yes.
    void ExcluiTitulosTransportadora();
    void AtualizaImpostoTitulo(const rtl::Variant& Tributacao);
    void HabilitaExclusaoAoFim();
    bool EspecieTituloPermitida() const;
    // The list's default number of a title: the invoice number, " a " and
    // its complement number when it has one.
    QString NumeroTitulo() const;
    QString NumeroComplemento() const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    QPointer<ui::DataGrid> m_grade;
};
