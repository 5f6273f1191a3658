#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What the payment-modality form shows and checks for each paying bank, as
// rows: the bank's tab with its sheets and chooser, how a payment-form code
// arranges the tab, and which checks a post of the row runs. The form and the
// row's rules read these rows; a bank is added here, not in their code.

// When a field write of a choice or an arrangement applies: always (the row
// being changed or new), only on a new row, only on a stored row in edit,
// only while the field is empty, or only while it holds the write's value.
enum class TQuandoCampo { Sempre, Novo, Alterando, SeVazio, SeIgual };

enum class TEfeitoCampo {
    Define,  // the value is written
    Limpa,   // set to null
    Esvazia, // set to the empty text
};

// A field a payment-form choice or arrangement writes, skipped for the codes
// of `exceto`.
struct TCampoModalidade {
    QString campo;
    TEfeitoCampo efeito = TEfeitoCampo::Define;
    QString valor;
    TQuandoCampo quando = TQuandoCampo::Sempre;
    QStringList exceto;
};

// One item of a bank's payment-form chooser: the text stored in
// DESCRICAO_MODALIDADE, the code stored in MODALIDADE_PAGAMENTO and what else
// the choice writes.
struct TItemModalidade {
    QString texto;
    QString codigo;
    QList<TCampoModalidade> campos;
    // Above 0: a payee bank other than this one is told (avisoBanco) and
    // replaced by it.
    int exigeBanco = 0;
    // The title's electronic-payment note cannot go with this form.
    bool semObservacao = false;
    // A payee-bank edit whose exit runs after the choice's writes.
    QString saida;
    // A caption the choice gives to a sheet after the arrangement.
    QString folha;
    QString caption;
};

// Extra work of an arrangement row.
enum class TAcaoArranjo {
    Nenhuma,
    Tributo,     // the tax panels of the code (TPaineisTributo)
    PagadorItau, // the payer and drawer panel, shown for "30" and "31"
    PainelDDA,   // Panel14, shown for a payee bank other than 237
    Filial,      // the Citibank branch's name
    BancoBoleto, // the boleto sheet's payee-bank exit, for a payee bank set
    TipoDocTed,  // the PAGFOR DOC/TED kind's rule: which purpose group shows
};

// What an arrangement row waits for besides its codes.
enum class TCondicaoArranjo {
    Sempre,
    ComFgts,       // PAGAMENTO_FGTS is 1
    SemFgts,       // PAGAMENTO_FGTS is not 1
    SemFavorecido, // the title has no separate payee (CODIGO_FAVORECIDO 0)
};

// How one or more codes arrange a bank's tab. Every row whose codes hold the
// row's code ("*": any code, the empty one included) and whose condition
// holds applies, in order. A control named "group#N" is the group's N-th
// button.
struct TArranjoModalidade {
    QStringList codigos;
    QStringList exceto; // codes the row skips
    TCondicaoArranjo condicao = TCondicaoArranjo::Sempre;
    QString folha;       // sheet shown; empty: none
    bool ativa = true;   // the shown sheet becomes the active page
    QStringList ocultas; // sheets hidden; "*": every other sheet of the bank
    // Given to the shown sheet when not empty; "{forma}" stands for the text
    // of the bank's chooser (the row's DESCRICAO_MODALIDADE when empty).
    QString caption;
    int nome = -1;        // payee name panel: 1 shown, 0 hidden, -1 unchanged
    int documento = -1;   // payee document panel, likewise
    QString campoNovo;    // a default of a new row...
    QString valorNovo;    // ...and its value
    QStringList habilita; // controls enabled
    QStringList desabilita;
    QString grupo; // a radio group set to an item
    int item = -1;
    TAcaoArranjo acao = TAcaoArranjo::Nenhuma;
    QList<TCampoModalidade> campos; // fields written while the row is changed or new
    QStringList mostra;             // controls shown
    QStringList esconde;            // controls hidden
    QStringList editaveis;          // edits made editable
    QStringList leitura;            // edits made read-only
    bool boleto = false;            // the boleto field grid rebuilt
    bool layoutTributo = false;     // the bills-and-taxes sheet laid out for the barcode
};

// Buttons of a radio group enabled, by position, exactly for their codes.
struct TBotoesPorCodigo {
    QString grupo;
    QList<QStringList> codigos; // one list per position, from 0
};

// The radio groups the form builds on a sheet: name, field, items and values.
struct TGrupoModalidade {
    TGrupoModalidade() = default;
    TGrupoModalidade(QString Folha, QString Nome, QString Campo, QStringList Itens, QStringList Valores,
                     QString Painel = {})
        : folha(std::move(Folha))
        , nome(std::move(Nome))
        , campo(std::move(Campo))
        , itens(std::move(Itens))
        , valores(std::move(Valores))
        , painel(std::move(Painel))
    {
    }
    QString folha;
    QString nome;
    QString campo;
    QStringList itens;
    QStringList valores;
    QString painel; // a panel of the sheet that holds the group; empty: none
};

// How the checks on post treat the bank's PIX forms.
enum class TChecaPix {
    Nenhuma,
    Bradesco, // key, kind and account kind and service required for "45"
    Itau,     // key, kind and service required for "45"
};

// The tax panels for some codes: the exercise label's text (empty: kept),
// each panel of TBancoModalidade::paineisTributo shown (1), hidden (0) or
// kept (-1): exercise, parcel, gross revenue, other entities, state
// registration, active debt, fees, payment code, reference number, service
// type; and the reference label and edit enabled (1), disabled (0) or kept.
struct TPaineisTributo {
    QStringList codigos;
    QString exercicio;
    signed char visiveis[10];
    signed char referencia = -1;
};

struct TBancoModalidade {
    int codigo = 0;
    // "CNAB 240": only with that layout; "-CNAB 240": with any other; empty: any.
    QString leiaute;
    QString aba;
    QString caption;
    QString seletor;
    bool seletorFixo = true; // a fixed list bound to DESCRICAO_MODALIDADE
    QList<TItemModalidade> itens;
    QString paginas;
    QList<std::pair<QString, QString>> folhas; // name, caption
    QString sufixo;
    QString painelNome;
    QString painelDocumento;
    // The payee panels a new row's defaults look at (a bank tab's name: its tab).
    QString indicadorNome;
    QString indicadorDocumento;
    // Payee account edits: bank, agency, agency digit, account, account digit.
    QStringList contaFornecedor;
    QStringList rotulosConta;
    QStringList semConta; // codes for which the agency and account are disabled
    QList<TArranjoModalidade> arranjos;
    QList<TBotoesPorCodigo> botoes;
    QList<TGrupoModalidade> grupos;
    // The tax panels of the tax sheet, in TPaineisTributo's order (an empty
    // name: the sheet has no such panel), the exercise label, the label and
    // edit of the reference number when they are not the panel's, the FGTS
    // panel and the tax panels' rows by code (empty: the common rows).
    QString folhaTributo;
    QStringList paineisTributo;
    QString rotuloExercicio;
    QStringList referenciaTributo;
    QString painelFgts;
    QList<TPaineisTributo> tributos;
    // PIX controls: sheet, key kind group, key memo, QR-code memo.
    QString folhaPix;
    QStringList controlesPix;
    // Checks on post.
    bool checaFavorecido = false;
    QList<int> isentosFavorecido;    // modalities (as numbers) without the payee check
    bool isentaFinalidade22 = false; // no payee check for FINALIDADE_DOC 22
    TChecaPix checaPix = TChecaPix::Nenhuma;
    // A choice writes `antes`, then its item's fields, then `depois`.
    QList<TCampoModalidade> antes;
    QList<TCampoModalidade> depois;
    // The message of an item's exigeBanco: caption, then text.
    QString tituloAvisoBanco;
    QString avisoBanco;
    // A choice of any item but the first brings back the payee bank of the
    // stored row, the supplier or the supplier's active account.
    bool restauraBancoFavorecido = false;
    // Written first on every arrangement of the tab.
    QList<TCampoModalidade> ajuste;
};

const QList<TBancoModalidade>& BancosModalidade();
// The bank row for a paying bank and layout; nullptr for a bank without a tab.
const TBancoModalidade* BancoModalidade(int Codigo, const QString& Leiaute);
// The tax-panel row of a bank's code; nullptr when it has none.
const TPaineisTributo* PaineisTributo(const TBancoModalidade& Banco, const QString& Codigo);

// The arrangements by code of the banks whose tabs are laid out per payment
// form here (U_Modalidade_Pagamento_Arranjos).
void ArranjosSantander(TBancoModalidade& Banco);
void ArranjosBB(TBancoModalidade& Banco);
void ArranjosReal(TBancoModalidade& Banco);
void ArranjosUnibanco(TBancoModalidade& Banco);
void ArranjosCitibank(TBancoModalidade& Banco);
void FormasHSBC(TBancoModalidade& Banco);
