#pragma once

#include "platform/rtl/Variant.h"
#include "platform/ui/DataEdit.h"

#include <QObject>
#include <QString>
#include <QToolButton>

#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace db {
class Database;
class DataSource;
class Dataset;
class Field;
class Query;
} // namespace db

class TF_Nota_Entrada_Detalhe_Novo;

// What the sections of the invoice header share: the invoice row of the
// editor, its state, and the reads they make on temporary queries.
namespace nota_entrada {

// The editor's main table (the workspace's Q_Nota_Entrada); nullptr before
// the editor has its data.
db::Query* Nota(const TF_Nota_Entrada_Detalhe_Novo& Editor);
db::Database& Banco(const TF_Nota_Entrada_Detalhe_Novo& Editor);
// The invoice is being inserted or edited.
bool Editando(const TF_Nota_Entrada_Detalhe_Novo& Editor);
bool Inserindo(const TF_Nota_Entrada_Detalhe_Novo& Editor);
// A column of the row; Null when the query has no such column.
rtl::Variant Valor(const db::Dataset& Nota, const QString& Campo);
// Writes a column. A column the query does not have is an error (DbError):
// a value written there would be lost without a word.
void Atribui(db::Dataset& Nota, const QString& Campo, const rtl::Variant& Valor);
// A lookup's choice written into the invoice's column (put in edit first);
// false when nothing was chosen.
bool GravaEscolha(TF_Nota_Entrada_Detalhe_Novo& Editor, const QString& Campo, const rtl::Variant& Escolha);
// The exit of a code edit that shows a description: while the invoice is
// being edited, CampoDescricao := BuscaValorCampo(Tabela, ColunaDescricao,
// Chave, "", the invoice's CampoCodigo). False (nothing written) when the
// invoice is not being edited.
bool PreencheDescricao(TF_Nota_Entrada_Detalhe_Novo& Editor, const QString& CampoCodigo,
                       const QString& CampoDescricao, const QString& Tabela, const QString& Chave,
                       const QString& ColunaDescricao);

// A lookup dialog: the global one created at start, or, for a test or a tool
// without it, one of its own for the lookup's duration.
template <class T> class Pesquisa {
public:
    explicit Pesquisa(T* Global)
        : m_dialogo(Global)
    {
        if (!m_dialogo) {
            m_proprio = std::make_unique<T>();
            m_dialogo = m_proprio.get();
        }
    }
    T* operator->() const { return m_dialogo; }

private:
    T* m_dialogo;
    std::unique_ptr<T> m_proprio;
};
void Limpa(db::Dataset& Nota, std::initializer_list<const char16_t*> Campos);
// A column as text ("" for Null) and as a number (0 for Null or no number).
QString Texto(const db::Dataset& Nota, const QString& Campo);
double Numero(const db::Dataset& Nota, const QString& Campo);
// A value's number (0 for Null or blank text).
double NumeroDe(const rtl::Variant& Valor);

// An open query over `SQL` with its parameters bound by name, in order.
std::unique_ptr<db::Query>
Consulta(db::Database& Banco, const QString& SQL,
         std::initializer_list<std::pair<const char16_t*, rtl::Variant>> Parametros);

// Creates a labelled read-only text bound to a column (the system's DBText).
ui::DataEdit* CriaTexto(QWidget* Pai, const QString& Nome, db::DataSource* Fonte, const QString& Campo);
ui::DataEdit* CriaEdit(QWidget* Pai, const QString& Nome, db::DataSource* Fonte, const QString& Campo);
QToolButton* CriaBotaoPesquisa(QWidget* Pai, const QString& Nome, QWidget* Edit);
// Focuses a control when it can take the focus.
void Foca(QWidget* Controle);

} // namespace nota_entrada

// The invoice header's parties: the receiving company, the partner that
// issued the invoice (a supplier, or the client of a return invoice) by code
// or by CNPJ/CPF, the partner's rural property and the requester. Its
// controls sit in the editor's pnlParceiros and are bound to the editor's
// main table.
class TNota_Entrada_Partes : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Partes(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Partes() override;

    // Binds the controls to the editor's main table (after SetDados).
    void Vincula();

    // Controls.
    QLabel* Label1 = nullptr;
    ui::DataEdit* DBEdit1 = nullptr;         // partner code
    ui::DataEdit* DBEdtCNPJPessoa = nullptr; // partner CNPJ/CPF
    QLineEdit* edtCodTransparente = nullptr;
    QLineEdit* edtCNPJTransparente = nullptr;
    QToolButton* b_fornecedor = nullptr;
    ui::DataEdit* DBText1 = nullptr;
    ui::DataEdit* DBEdit5 = nullptr; // company
    QToolButton* b_empresa = nullptr;
    ui::DataEdit* DBText2 = nullptr;
    QWidget* panel_propriedade = nullptr;
    ui::DataEdit* DBEdit32 = nullptr;
    QToolButton* b_propriedade = nullptr;
    ui::DataEdit* DBText15 = nullptr;
    QWidget* panel_Solicitante = nullptr;
    ui::DataEdit* DBEdit11 = nullptr;
    QToolButton* b_solicitante = nullptr;
    ui::DataEdit* DBText16 = nullptr;

    // The partner edit left last: by code (DBEdit1) or by CNPJ (DBEdtCNPJPessoa).
    QObject* ctrl = nullptr;

    // Routines.
    void HabilitaFornecedorOuCliente(int Devolucao);
    bool ModoFornecedor() const;
    void AtualizaCamposFornecedorCliente();
    void CarregaFornecedor();
    void CarregaCliente();
    void HabilitaPropriedadeRural(bool Value);
    void VerificaPropriedadeFornecedor();
    void VerificaPropriedadeCliente();
    void VerificaPropriedadeRural();
    // Screen states of the editor: the partner code and CNPJ locked once the
    // invoice has items or payables; the company locked once stored; an
    // imported invoice keeps its rural property.
    void TravaCamposChave(bool Trava);
    void TravaEmpresa();
    void LiberaEmpresa();
    // The locks of an imported invoice; false lifts them for the next invoice.
    void TravaNotaImportada(bool trava = true);
    // A new invoice starts at the partner's CNPJ.
    void LiberaParceiroNovo();

    // Handlers.
    void DBEdit1Enter(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void DBEdtCNPJPessoaExit(QObject* Sender);
    void edtCodTransparenteEnter(QObject* Sender);
    void edtCNPJTransparenteEnter(QObject* Sender);
    void edtCodTransparenteExit(QObject* Sender);
    void b_fornecedorClick(QObject* Sender);
    void DBEdit5Exit(QObject* Sender);
    void b_empresaClick(QObject* Sender);
    void DBEdit32Exit(QObject* Sender);
    void b_propriedadeClick(QObject* Sender);
    void DBEdit11Exit(QObject* Sender);
    void b_solicitanteClick(QObject* Sender);

private:
    void CriaControles();
    void LigaEventos();
    void SaiParceiro(QObject* Sender, ui::DataEdit* Este, ui::DataEdit* Outro);
    void AplicaPropriedadeComUF();
    struct PaisTipoPropriedade {
        rtl::Variant CodigoPais, TipoEntidade, Propriedade;
    };
    PaisTipoPropriedade LePaisTipoPropriedade();
    void AplicaMascaras(const PaisTipoPropriedade& Dados);

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    std::unique_ptr<db::DataSource> DS_Nota_Entrada;
};
