/*
 * Runs the part of the invoice editor where supplier or customer, company, rural property and
 * requester are entered. Free helpers find the invoice's dataset, read and write its fields by
 * name and run bound queries; the class builds the edits on one shared data source and wires their
 * events. Leaving an edit does the loading, and a lookup button writes the chosen code and then
 * calls that same exit handler, so typed and picked values take one path. Supplier or customer
 * mode has no flag of its own: it is the field name DBEdit1 is bound to. The loaders write only
 * while the invoice is being inserted or edited, or rely on their caller having tested it.
 */
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Transporte.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace nota_entrada {

// The editor's own MainTable wins over the data module's Q_Nota_Entrada. The result is null when
// the editor has neither, so callers that dereference it at once rely on an invoice being there.
db::Query* Nota(const TF_Nota_Entrada_Detalhe_Novo& Editor)
{
    if (Editor.MainTable)
        return Editor.MainTable;
    return Editor.Dados() ? &Editor.Dados()->Q_Nota_Entrada : nullptr;
}

// Queries follow the database of the invoice's own dataset, so that they run on the same
// connection. The data module is the fallback and must exist when the dataset names no database.
db::Database& Banco(const TF_Nota_Entrada_Detalhe_Novo& Editor)
{
    if (db::Query* q = Nota(Editor); q && q->GetDatabase())
        return *q->GetDatabase();
    return Editor.Dados()->Data_Base;
}

// False also when there is no dataset at all, so a true result lets the caller dereference Nota
// without another test.
bool Editando(const TF_Nota_Entrada_Detalhe_Novo& Editor)
{
    const db::Query* q = Nota(Editor);
    return q && (q->State() == db::DataSetState::Insert || q->State() == db::DataSetState::Edit);
}

bool Inserindo(const TF_Nota_Entrada_Detalhe_Novo& Editor)
{
    const db::Query* q = Nota(Editor);
    return q && q->State() == db::DataSetState::Insert;
}

// A field the dataset lacks reads as Null, just like an empty one; a caller cannot tell the two
// apart.
Variant Valor(const db::Dataset& Nota, const QString& Campo)
{
    const db::Field* f = Nota.FindField(Campo);
    return f ? f->Value() : Variant();
}

// Uses FieldByName with no test for a missing field, unlike Valor, so the dataset must have the
// field.
void Atribui(db::Dataset& Nota, const QString& Campo, const Variant& Valor)
{
    Nota.FieldByName(Campo).SetValue(Valor);
}

// Stores the result of a lookup. A Null choice writes nothing and returns false, which tells the
// caller to skip the exit handler. Otherwise the dataset is put into edit first, because those
// handlers return at once when the invoice is only being browsed.
bool GravaEscolha(TF_Nota_Entrada_Detalhe_Novo& Editor, const QString& Campo, const Variant& Escolha)
{
    if (Escolha.isNull())
        return false;
    db::Query& nota = *Nota(Editor);
    if (!Editando(Editor))
        nota.Edit();
    Atribui(nota, Campo, Escolha);
    return true;
}

// Looks up the code held in CampoCodigo by the column Chave of Tabela and stores ColunaDescricao
// of that row in CampoDescricao. Outside insert or edit it does nothing and returns false, which
// DBEdit11Exit uses as its own guard.
bool PreencheDescricao(TF_Nota_Entrada_Detalhe_Novo& Editor, const QString& CampoCodigo,
                       const QString& CampoDescricao, const QString& Tabela, const QString& Chave,
                       const QString& ColunaDescricao)
{
    if (!Editando(Editor))
        return false;
    db::Query& nota = *Nota(Editor);
    Atribui(nota, CampoDescricao,
            BuscaValorCampo(Tabela, ColunaDescricao, Chave, QString(), Valor(nota, CampoCodigo)));
    return true;
}

// Writes Null, not an empty string, so that later isNull tests see the fields as unfilled.
void Limpa(db::Dataset& Nota, std::initializer_list<const char16_t*> Campos)
{
    for (const char16_t* c : Campos)
        Atribui(Nota, QString::fromUtf16(c), Variant());
}

QString Texto(const db::Dataset& Nota, const QString& Campo)
{
    const db::Field* f = Nota.FindField(Campo);
    return f ? f->AsString() : QString();
}

// Turns a field value into a number without failing: Null gives 0, and text is trimmed and must be
// a number as a whole. So " 12 " gives 12, while "12A" and "12,5" give 0. Callers therefore cannot
// tell an empty code from an unreadable one or from a real 0.
double NumeroDe(const Variant& Valor)
{
    if (Valor.isNull())
        return 0;
    if (Valor.isNumeric())
        return Valor.toFloat();
    bool ok = false;
    const double n = Valor.toString().trimmed().toDouble(&ok);
    return ok ? n : 0;
}

double Numero(const db::Dataset& Nota, const QString& Campo)
{
    return NumeroDe(Valor(Nota, Campo));
}

// Opens a new query for each call and hands it to the caller, who must keep it alive while reading
// its fields. Values are bound as parameters and never joined into the SQL, and each name in the
// list must occur in the statement.
std::unique_ptr<db::Query> Consulta(db::Database& Banco, const QString& SQL,
                                    std::initializer_list<std::pair<const char16_t*, Variant>> Parametros)
{
    auto q = std::make_unique<db::Query>(&Banco);
    q->SQL.SetText(SQL);
    for (const auto& [nome, valor] : Parametros)
        q->ParamByName(QString::fromUtf16(nome)).SetValue(valor);
    q->Open();
    return q;
}

ui::DataEdit* CriaEdit(QWidget* Pai, const QString& Nome, db::DataSource* Fonte, const QString& Campo)
{
    auto* e = ui::create<ui::DataEdit>(Pai, Nome);
    e->setDataSource(Fonte);
    e->setDataField(Campo);
    return e;
}

// A caption fed by a field: it looks like plain text, takes no focus and is read-only both in the
// widget and in its data link.
ui::DataEdit* CriaTexto(QWidget* Pai, const QString& Nome, db::DataSource* Fonte, const QString& Campo)
{
    ui::DataEdit* e = CriaEdit(Pai, Nome, Fonte, Campo);
    e->setFrame(false);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->dataLink().ReadOnly = true;
    return e;
}

// Without focus of its own, the button does not pull the focus out of an edit when clicked. The
// click handlers that need an edit focused call Foca themselves.
QToolButton* CriaBotaoPesquisa(QWidget* Pai, const QString& Nome, QWidget* Edit)
{
    auto* b = ui::create<QToolButton>(Pai, Nome);
    b->setText(u"..."_s);
    b->setFocusPolicy(Qt::NoFocus);
    if (Edit)
        ui::attachLookupButton(Edit, b);
    return b;
}

// Leaves the focus where it is when the control is null, disabled or takes no focus, so a locked
// edit must be enabled before this call.
void Foca(QWidget* Controle)
{
    if (Controle && Controle->isEnabled() && Controle->focusPolicy() != Qt::NoFocus)
        Controle->setFocus();
}

} // namespace nota_entrada

using namespace nota_entrada;

namespace {

const QString kCodigoFornecedor = u"CODIGO_FORNECEDOR"_s;

// Serves both ways of searching. By code, :CNPJ is bound as Null; by tax number, :CODIGO is bound
// as 0. A tax number may bring several suppliers, which CarregaFornecedor treats as a choice to be
// made.
const char16_t* const kSqlFornecedor = u"SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE\n"
                                       u"  FROM KORDA_MAT.FORNECEDOR\n"
                                       u" WHERE CODIGO_FORNECEDOR = :CODIGO OR CGC = :CNPJ";

const char16_t* const kSqlCliente = u"SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, UF, CGC, ID_ENTIDADE\n"
                                    u"  FROM KORDA_FIN.CLIENTE\n"
                                    u" WHERE CODIGO_CLIENTE = :CODIGO OR CGC = :CNPJ";

// MAX with the grouping folds a supplier's properties into one row: with properties 7 and 9 it
// returns 9. The value only tells whether there is a property at all. The left join keeps a
// supplier without one, and its Null then hides the property panel.
const char16_t* const kSqlPaisTipoPropriedade =
    u"SELECT P.CODIGO_PAIS, E.TIPO_ENTIDADE, MAX(PR.ID_PROPRIEDADE_RURAL) PROPRIEDADE_RURAL\n"
    u"  FROM KORDA_MAT.FORNECEDOR F\n"
    u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
    u"  LEFT JOIN KORDA_VEN.V_PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = F.ID_ENTIDADE\n"
    u"  LEFT JOIN KORDA_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS\n"
    u" WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
    u" GROUP BY P.CODIGO_PAIS, E.TIPO_ENTIDADE";

// A count without grouping returns one row even when nothing matches, so the caller reads the
// first field without testing for an empty result.
const char16_t* const kSqlPropriedadeCliente =
    u"SELECT COUNT(*) QUANTIDADE\n"
    u"  FROM KORDA_VEN.V_PROPRIEDADE_RURAL PR\n"
    u"  JOIN KORDA_FIN.CLIENTE C ON C.ID_ENTIDADE = PR.ID_ENTIDADE\n"
    u" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE";

// The left joins keep the property when its CEP or city is not found; the description still comes
// and UF is Null.
const char16_t* const kSqlPropriedadeUF =
    u"SELECT PR.DESCRICAO, CID.UF\n"
    u"  FROM KORDA_VEN.V_PROPRIEDADE_RURAL PR\n"
    u"  LEFT JOIN KORDA_FIN.CEP CEP ON CEP.CEP = PR.CEP\n"
    u"  LEFT JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.CODIGO_CIDADE\n"
    u" WHERE PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL";

// The permission function is part of the condition, so an unknown company and one it refuses both
// give an empty result. That is why DBEdit5Exit has a single message for the two.
const char16_t* const kSqlEmpresa = u"SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS\n"
                                    u"  FROM KORDA_FIS.EMPRESA E\n"
                                    u"  LEFT JOIN KORDA_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS\n"
                                    u" WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                                    u"   AND KORDA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1";

const QString kInativoFornecedor =
    u"Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s;
const QString kInativoCliente =
    u"Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s;
const QString kInativoSolicitante =
    u"Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s;

// Empty typed text is no CNPJ: bound as Null so that it matches no row.
Variant TextoOuNulo(const QString& s)
{
    return s.trimmed().isEmpty() ? Variant() : Variant(s.trimmed());
}

} // namespace

TNota_Entrada_Partes::TNota_Entrada_Partes(TF_Nota_Entrada_Detalhe_Novo& Editor)
    : QObject(&Editor)
    , Editor(Editor)
    , DS_Nota_Entrada(std::make_unique<db::DataSource>())
{
    // The order counts: events are attached to controls that must already exist, and the controls
    // take the data source made in the initializer list. The last call starts in supplier mode,
    // since 0 is not the value for a customer.
    setObjectName(u"Partes"_s);
    CriaControles();
    LigaEventos();
    Vincula();
    HabilitaFornecedorOuCliente(0);
}

TNota_Entrada_Partes::~TNota_Entrada_Partes() = default;

// The dataset Nota returns can change while the editor lives, so most handlers call this before
// they touch bound edits. The data source is set again only when the dataset differs.
void TNota_Entrada_Partes::Vincula()
{
    db::Query* q = Nota(Editor);
    if (DS_Nota_Entrada->DataSet() != q)
        DS_Nota_Entrada->SetDataSet(q);
}

void TNota_Entrada_Partes::CriaControles()
{
    // Without a partner panel the controls go on the editor itself, and a grid the parent already
    // has is used again.
    QWidget* pai = Editor.pnlParceiros ? Editor.pnlParceiros : &Editor;
    auto* grade = qobject_cast<QGridLayout*>(pai->layout());
    if (!grade)
        grade = new QGridLayout(pai);
    db::DataSource* ds = DS_Nota_Entrada.get();

    auto* lblEmpresa = ui::create<QLabel>(pai, u"Label4"_s);
    lblEmpresa->setText(u"Empresa"_s);
    DBEdit5 = CriaEdit(pai, u"DBEdit5"_s, ds, u"CODIGO_EMPRESA"_s);
    b_empresa = CriaBotaoPesquisa(pai, u"b_empresa"_s, DBEdit5);
    DBText2 = CriaTexto(pai, u"DBText2"_s, ds, u"RAZAO_SOCIAL_EMPRESA"_s);
    grade->addWidget(lblEmpresa, 0, 0);
    grade->addWidget(DBEdit5, 0, 2);
    grade->addWidget(b_empresa, 0, 3);
    grade->addWidget(DBText2, 0, 4);

    Label1 = ui::create<QLabel>(pai, u"Label1"_s);
    DBEdtCNPJPessoa = CriaEdit(pai, u"DBEdtCNPJPessoa"_s, ds, u"CGC_FORNECEDOR"_s);
    DBEdit1 = CriaEdit(pai, u"DBEdit1"_s, ds, kCodigoFornecedor);
    // The placeholders lie over the two edits, without frame or tab stop.
    auto placeholder = [pai](const QString& nome, const QString& texto) {
        auto* e = ui::create<QLineEdit>(pai, nome);
        e->setText(texto);
        e->setFrame(false);
        e->setStyleSheet(u"QLineEdit { background: white; color: gray; }"_s);
        // A click still gives the placeholder focus, and that fires the enter handler which
        // uncovers the real edit beneath it.
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    edtCNPJTransparente = placeholder(u"edtCNPJTransparente"_s, u"CNPJ"_s);
    edtCodTransparente = placeholder(u"edtCodTransparente"_s, u"Código"_s);
    b_fornecedor = CriaBotaoPesquisa(pai, u"b_fornecedor"_s, DBEdit1);
    // One button serves both partner edits; its handler always works through the code edit.
    ui::attachLookupButton(DBEdtCNPJPessoa, b_fornecedor);
    DBText1 = CriaTexto(pai, u"DBText1"_s, ds, u"RAZAO_SOCIAL_FORNECEDOR"_s);
    grade->addWidget(Label1, 1, 0);
    // Each edit shares its grid cell with its placeholder. AtualizaCamposFornecedorCliente and the
    // placeholders' enter handlers decide which of the two is seen.
    grade->addWidget(DBEdtCNPJPessoa, 1, 1);
    grade->addWidget(edtCNPJTransparente, 1, 1);
    grade->addWidget(DBEdit1, 1, 2);
    grade->addWidget(edtCodTransparente, 1, 2);
    grade->addWidget(b_fornecedor, 1, 3);
    grade->addWidget(DBText1, 1, 4);

    panel_propriedade = ui::create<QWidget>(pai, u"panel_propriedade"_s);
    auto* lp = new QHBoxLayout(panel_propriedade);
    lp->setContentsMargins(0, 0, 0, 0);
    auto* lblPropriedade = ui::create<QLabel>(panel_propriedade, u"Label37"_s);
    lblPropriedade->setText(u"Propriedade Rural"_s);
    DBEdit32 = CriaEdit(panel_propriedade, u"DBEdit32"_s, ds, u"ID_PROPRIEDADE_RURAL"_s);
    b_propriedade = CriaBotaoPesquisa(panel_propriedade, u"b_propriedade"_s, DBEdit32);
    DBText15 = CriaTexto(panel_propriedade, u"DBText15"_s, ds, u"DESC_PROPRIEDADE_RURAL"_s);
    lp->addWidget(lblPropriedade);
    lp->addWidget(DBEdit32);
    lp->addWidget(b_propriedade);
    lp->addWidget(DBText15, 1);
    grade->addWidget(panel_propriedade, 2, 0, 1, 5);

    // The requester belongs to the purchase-order group; the editor decides when it shows.
    panel_Solicitante = ui::create<QWidget>(pai, u"panel_Solicitante"_s);
    auto* ls = new QHBoxLayout(panel_Solicitante);
    ls->setContentsMargins(0, 0, 0, 0);
    auto* lblSolicitante = ui::create<QLabel>(panel_Solicitante, u"Label38"_s);
    lblSolicitante->setText(u"Solicitante"_s);
    DBEdit11 = CriaEdit(panel_Solicitante, u"DBEdit11"_s, ds, u"CODIGO_FUNCIONARIO"_s);
    b_solicitante = CriaBotaoPesquisa(panel_Solicitante, u"b_solicitante"_s, DBEdit11);
    DBText16 = CriaTexto(panel_Solicitante, u"DBText16"_s, ds, u"NOME"_s);
    ls->addWidget(lblSolicitante);
    ls->addWidget(DBEdit11);
    ls->addWidget(b_solicitante);
    ls->addWidget(DBText16, 1);
    grade->addWidget(panel_Solicitante, 3, 0, 1, 5);
}

void TNota_Entrada_Partes::LigaEventos()
{
    for (ui::DataEdit* e : {DBEdit1, DBEdtCNPJPessoa}) {
        // The code and tax number edits share the enter and change handlers, because either can
        // replace the partner; only their exits differ, by the key to search with.
        auto& ev = ui::events(e);
        ev.OnEnter = ui::method(this, &TNota_Entrada_Partes::DBEdit1Enter);
        // DBEdit1Change: a change of partner drops the commission closings.
        ev.OnChange = [this](QObject* Sender) {
            // Referencias is tested at each change and not when the handler is attached, so these
            // events can be wired before it exists.
            if (Editor.Referencias)
                Editor.Referencias->DBEdit1Change(Sender);
        };
    }
    ui::events(DBEdit1).OnExit = ui::method(this, &TNota_Entrada_Partes::DBEdit1Exit);
    ui::events(DBEdtCNPJPessoa).OnExit = ui::method(this, &TNota_Entrada_Partes::DBEdtCNPJPessoaExit);
    ui::events(edtCodTransparente).OnEnter = ui::method(this, &TNota_Entrada_Partes::edtCodTransparenteEnter);
    ui::events(edtCNPJTransparente).OnEnter =
        ui::method(this, &TNota_Entrada_Partes::edtCNPJTransparenteEnter);
    // Both placeholders use the same exit handler, which works out the state of the pair again.
    ui::events(edtCodTransparente).OnExit = ui::method(this, &TNota_Entrada_Partes::edtCodTransparenteExit);
    ui::events(edtCNPJTransparente).OnExit = ui::method(this, &TNota_Entrada_Partes::edtCodTransparenteExit);
    ui::events(b_fornecedor).OnClick = ui::method(this, &TNota_Entrada_Partes::b_fornecedorClick);
    ui::events(DBEdit5).OnExit = ui::method(this, &TNota_Entrada_Partes::DBEdit5Exit);
    ui::events(b_empresa).OnClick = ui::method(this, &TNota_Entrada_Partes::b_empresaClick);
    ui::events(DBEdit32).OnExit = ui::method(this, &TNota_Entrada_Partes::DBEdit32Exit);
    ui::events(b_propriedade).OnClick = ui::method(this, &TNota_Entrada_Partes::b_propriedadeClick);
    ui::events(DBEdit11).OnExit = ui::method(this, &TNota_Entrada_Partes::DBEdit11Exit);
    ui::events(b_solicitante).OnClick = ui::method(this, &TNota_Entrada_Partes::b_solicitanteClick);
}

// ---------------------------------------------------------------------------
// Partner mode and placeholders

void TNota_Entrada_Partes::HabilitaFornecedorOuCliente(int Devolucao)
{
    // Only 1 means customer; any other value means supplier. Label, code, tax number and name are
    // switched together, and the field bound to DBEdit1 is what ModoFornecedor reads afterwards,
    // so these bindings must not be changed separately.
    const bool cliente = Devolucao == 1;
    Label1->setText(cliente ? u"Cliente"_s : u"Fornecedor"_s);
    DBEdit1->setDataField(cliente ? u"CODIGO_CLIENTE"_s : kCodigoFornecedor);
    DBEdtCNPJPessoa->setDataField(cliente ? u"CGC_CLIENTE"_s : u"CGC_FORNECEDOR"_s);
    DBText1->setDataField(cliente ? u"RAZAO_SOCIAL_CLIENTE"_s : u"RAZAO_SOCIAL_FORNECEDOR"_s);
}

bool TNota_Entrada_Partes::ModoFornecedor() const
{
    return DBEdit1->DataField().toUpper() == kCodigoFornecedor;
}

// Decides between placeholders and real edits for the pair as a whole. The placeholders show only
// when code and tax number are both empty and neither edit has the focus; with a tax number but no
// code, both real edits show. It runs on every enter and exit of the partner edits and, with an
// open invoice, also queries for the rural property.
void TNota_Entrada_Partes::AtualizaCamposFornecedorCliente()
{
    Vincula();
    const db::Query* nota = Nota(Editor);
    // A missing or closed invoice counts as empty, and the test order keeps the fields from being
    // read in that case.
    const bool vazio = !nota || !nota->Active() ||
                       (Texto(*nota, DBEdit1->DataField()).isEmpty() &&
                        Texto(*nota, DBEdtCNPJPessoa->DataField()).isEmpty());
    if (vazio && !DBEdit1->hasFocus() && !DBEdtCNPJPessoa->hasFocus()) {
        edtCodTransparente->raise();
        edtCNPJTransparente->raise();
        DBEdit1->lower();
        DBEdtCNPJPessoa->lower();
        edtCodTransparente->show();
        edtCNPJTransparente->show();
    } else {
        edtCodTransparente->lower();
        edtCNPJTransparente->lower();
        DBEdit1->raise();
        DBEdtCNPJPessoa->raise();
        edtCodTransparente->hide();
        edtCNPJTransparente->hide();
    }
    if (nota && nota->Active())
        VerificaPropriedadeRural();
}

void TNota_Entrada_Partes::edtCodTransparenteEnter(QObject*)
{
    // The placeholder is put away before the focus moves, so that the edit beneath is already
    // uncovered when it is focused.
    edtCodTransparente->lower();
    edtCodTransparente->hide();
    DBEdit1->raise();
    Foca(DBEdit1);
}

void TNota_Entrada_Partes::edtCNPJTransparenteEnter(QObject*)
{
    edtCNPJTransparente->lower();
    edtCNPJTransparente->hide();
    DBEdtCNPJPessoa->raise();
    Foca(DBEdtCNPJPessoa);
}

void TNota_Entrada_Partes::edtCodTransparenteExit(QObject*)
{
    AtualizaCamposFornecedorCliente();
}

// Locks the partner's code, tax number and lookup together. b_fornecedorClick also tests whether
// DBEdit1 is enabled, so that edit's state stands for the lock.
void TNota_Entrada_Partes::TravaCamposChave(bool Trava)
{
    for (ui::DataEdit* e : {DBEdit1, DBEdtCNPJPessoa})
        e->setEnabled(!Trava);
    b_fornecedor->setEnabled(!Trava);
}

// The button face colour marks the edit as locked; LiberaEmpresa undoes all three settings, and
// the two must stay in step.
void TNota_Entrada_Partes::TravaEmpresa()
{
    DBEdit5->setEnabled(false);
    b_empresa->setEnabled(false);
    ui::setControlColor(DBEdit5, ui::clBtnFace);
}

void TNota_Entrada_Partes::LiberaEmpresa()
{
    DBEdit5->setEnabled(true);
    b_empresa->setEnabled(true);
    ui::setControlColor(DBEdit5, ui::clWindow);
}

// Covers the rural property only; the partner edits have their own lock. HabilitaPropriedadeRural
// sets the same two enabled states, so whichever of them runs last decides.
void TNota_Entrada_Partes::TravaNotaImportada(bool trava)
{
    DBEdit32->setEnabled(!trava);
    b_propriedade->setEnabled(!trava);
}

void TNota_Entrada_Partes::LiberaParceiroNovo()
{
    // Must come before the focus moves, because Foca passes over a disabled edit.
    TravaCamposChave(false);
    edtCNPJTransparenteEnter(edtCNPJTransparente);
}

// ---------------------------------------------------------------------------
// Partner edits

void TNota_Entrada_Partes::DBEdit1Enter(QObject*)
{
    Vincula();
    // Notes the supplier code as it stands on entry; despite its name, the variable holds the code
    // and not the tax number. CarregaFornecedor compares against it to see whether the supplier
    // changed.
    if (db::Query* nota = Nota(Editor))
        Editor.vCGCFornecedorold = Texto(*nota, kCodigoFornecedor);
    AtualizaCamposFornecedorCliente();
}

void TNota_Entrada_Partes::DBEdit1Exit(QObject* Sender)
{
    SaiParceiro(Sender, DBEdit1, DBEdtCNPJPessoa);
}

void TNota_Entrada_Partes::DBEdtCNPJPessoaExit(QObject* Sender)
{
    SaiParceiro(Sender, DBEdtCNPJPessoa, DBEdit1);
}

// Common exit of the two partner edits: Este is the one being left and Outro its pair. It loads
// the partner by the edit left, lets the rural property override the state and refreshes the
// carrier if the partner changed.
void TNota_Entrada_Partes::SaiParceiro(QObject*, ui::DataEdit* Este, ui::DataEdit* Outro)
{
    Vincula();
    db::Query* nota = Nota(Editor);
    if (!nota)
        return;
    // Noted whatever happens above, an abort included.
    struct Final {
        TNota_Entrada_Partes& p;
        db::Query& nota;
        ~Final()
        {
            // The code now in the invoice becomes the value to compare with, so leaving the edit
            // again without a change does not load the supplier again.
            p.Editor.vCGCFornecedorold = Texto(nota, kCodigoFornecedor);
            // A code picked through the lookup counts for this one exit and must not reach the
            // next.
            p.Editor.codigo_fornecedor_pesquisa_lupa = 0;
            p.AtualizaCamposFornecedorCliente();
        }
    } final{*this, *nota};

    if (!Editando(Editor))
        return;
    // Emptying one edit empties the other, which also holds when CarregaCliente returns at once
    // without clearing anything.
    if (Texto(*nota, Este->DataField()).isEmpty())
        Atribui(*nota, Outro->DataField(), Variant());
    // Must be set before loading: the loaders look at ctrl to choose between code and tax number
    // as the key.
    ctrl = Este;
    if (ModoFornecedor())
        CarregaFornecedor();
    else
        CarregaCliente();
    // Has to follow the load, which writes the partner's own state into UF_CLIENTE_FORNECEDOR;
    // here the state of the property replaces it.
    AplicaPropriedadeComUF();
    const double cliente = Numero(*nota, u"CODIGO_CLIENTE"_s);
    const double fornecedor = Numero(*nota, kCodigoFornecedor);
    // The carrier is refreshed only for a real change of partner. An empty code counts as 0, so
    // going from supplier 15 to customer 15 changes both numbers and is noticed.
    if (cliente != Editor.v_codigo_cliente_old || fornecedor != Editor.v_codigo_fornecedor_old) {
        if (Editor.Transporte)
            Editor.Transporte->AtualizaTransportadoraCTe();
    }
    Editor.v_codigo_cliente_old = cliente;
    Editor.v_codigo_fornecedor_old = fornecedor;
}

// A rural producer's invoice carries the state of the property's city.
void TNota_Entrada_Partes::AplicaPropriedadeComUF()
{
    db::Query* nota = Nota(Editor);
    const Variant propriedade = Valor(*nota, u"ID_PROPRIEDADE_RURAL"_s);
    if (propriedade.isNull())
        return;
    auto q = Consulta(Banco(Editor), QString::fromUtf16(kSqlPropriedadeUF),
                      {{u"ID_PROPRIEDADE_RURAL", propriedade}});
    if (!q->IsEmpty())
        Atribui(*nota, u"UF_CLIENTE_FORNECEDOR"_s, q->FieldByName(u"UF"_s).Value());
}

// Loads the supplier by the edit being left: it drops what belonged to the former partner,
// searches, clears the supplier fields and fills them from the row found. It ends by setting the
// property panel and the input masks for that supplier.
void TNota_Entrada_Partes::CarregaFornecedor()
{
    if (!Editando(Editor))
        return;
    db::Query& nota = *Nota(Editor);
    const QString codigoTexto = Texto(nota, kCodigoFornecedor);
    // An unchanged supplier keeps its contract and due date, which the next step would clear. With
    // "15" noted and 15 still in the field nothing happens; with "0" noted, as the lookup sets it,
    // 15 is loaded. An empty or zero code never takes this shortcut.
    if (Numero(nota, kCodigoFornecedor) != 0 && codigoTexto == Editor.vCGCFornecedorold)
        return;
    // The customer and the contract belong to the former partner, so they go before it is known
    // whether the new supplier exists.
    Limpa(nota, {u"CODIGO_CLIENTE", u"RAZAO_SOCIAL_CLIENTE", u"CODIGO_CLIENTE_FORNECEDOR",
                 u"NOME_CLIENTE_FORNECEDOR", u"UF_CLIENTE_FORNECEDOR", u"ID_CONTRATO", u"DESCRICAO_CONTRATO",
                 u"VENCIMENTO_PARCELA"});

    // The edit being left decides the key. Leaving the code edit with 15 binds 15 and a Null tax
    // number; leaving the tax number edit binds 0 and the typed text, whatever code is still in
    // the invoice.
    const bool porCnpj = ctrl == DBEdtCNPJPessoa || ctrl == edtCNPJTransparente;
    const Variant codigo = porCnpj ? Variant(0) : Variant(Numero(nota, kCodigoFornecedor));
    const Variant cnpj = porCnpj ? TextoOuNulo(Texto(nota, u"CGC_FORNECEDOR"_s)) : Variant();
    auto q =
        Consulta(Banco(Editor), QString::fromUtf16(kSqlFornecedor), {{u"CODIGO", codigo}, {u"CNPJ", cnpj}});

    // Only now may the code and tax number be cleared, since they were just read as the search
    // key. If no supplier is found, the fields stay empty and the user sees that the entry was not
    // accepted.
    Limpa(nota, {u"CODIGO_FORNECEDOR", u"RAZAO_SOCIAL_FORNECEDOR", u"NOME_CLIENTE_FORNECEDOR",
                 u"CODIGO_CLIENTE_FORNECEDOR", u"UF_CLIENTE_FORNECEDOR", u"CGC_FORNECEDOR"});
    const int linhas = q->RecordCount();
    if (linhas == 0)
        return;
    if (linhas == 1) {
        // An inactive entity stops the exit with a message. The supplier fields were cleared
        // above, so the invoice is left without a supplier.
        if (EntidadeAtiva(q->FieldByName(u"ID_ENTIDADE"_s).AsFloat()) == 0) {
            ui::MessageDlg(kInativoFornecedor, ui::mtError, ui::mbOK);
            rtl::Abort();
        }
        Atribui(nota, kCodigoFornecedor, q->FieldByName(u"CODIGO_FORNECEDOR"_s).Value());
        Atribui(nota, u"CODIGO_CLIENTE_FORNECEDOR"_s, q->FieldByName(u"CODIGO_FORNECEDOR"_s).Value());
        Atribui(nota, u"RAZAO_SOCIAL_FORNECEDOR"_s, q->FieldByName(u"RAZAO_SOCIAL"_s).Value());
        Atribui(nota, u"NOME_CLIENTE_FORNECEDOR"_s, q->FieldByName(u"RAZAO_SOCIAL"_s).Value());
        Atribui(nota, u"UF_CLIENTE_FORNECEDOR"_s, q->FieldByName(u"UF"_s).Value());
        Atribui(nota, u"CGC_FORNECEDOR"_s, q->FieldByName(u"CGC"_s).Value());
    } else {
        // Several suppliers share the tax number, for example branches under different codes, so
        // the editor is asked to settle on one. Code, state and name come back through the last
        // three arguments; they start as Null, and what is not set there is written as Null. The
        // tax number is that of the first row.
        const Variant cgc = q->FieldByName(u"CGC"_s).Value();
        Variant escolhido, uf, razao;
        Editor.EscolheFornecedorPorCNPJ(cgc.toString(), escolhido, uf, razao);
        Atribui(nota, kCodigoFornecedor, escolhido);
        Atribui(nota, u"CODIGO_CLIENTE_FORNECEDOR"_s, escolhido);
        Atribui(nota, u"RAZAO_SOCIAL_FORNECEDOR"_s, razao);
        Atribui(nota, u"NOME_CLIENTE_FORNECEDOR"_s, razao);
        Atribui(nota, u"UF_CLIENTE_FORNECEDOR"_s, uf);
        Atribui(nota, u"CGC_FORNECEDOR"_s, cgc);
    }
    // One read serves both the panel and the masks. It must follow the writes above because it
    // searches by the supplier code now in the invoice.
    const PaisTipoPropriedade dados = LePaisTipoPropriedade();
    HabilitaPropriedadeRural(!dados.Propriedade.isNull());
    AplicaMascaras(dados);
}

// An empty supplier code is searched as 0. When no row comes back all three values stay Null,
// which the callers take as no property, no country and no entity type.
TNota_Entrada_Partes::PaisTipoPropriedade TNota_Entrada_Partes::LePaisTipoPropriedade()
{
    db::Query& nota = *Nota(Editor);
    auto q = Consulta(Banco(Editor), QString::fromUtf16(kSqlPaisTipoPropriedade),
                      {{u"CODIGO_FORNECEDOR", Variant(Numero(nota, kCodigoFornecedor))}});
    PaisTipoPropriedade r;
    if (!q->IsEmpty()) {
        r.CodigoPais = q->FieldByName(u"CODIGO_PAIS"_s).Value();
        r.TipoEntidade = q->FieldByName(u"TIPO_ENTIDADE"_s).Value();
        r.Propriedade = q->FieldByName(u"PROPRIEDADE_RURAL"_s).Value();
    }
    return r;
}

void TNota_Entrada_Partes::AplicaMascaras(const PaisTipoPropriedade& Dados)
{
    db::Query& nota = *Nota(Editor);
    // The plate mask applies only to country code 55; a Null country counts as 0 and removes the
    // mask left by an earlier supplier.
    if (db::Field* placa = nota.FindField(u"PLACA_VEICULO"_s))
        placa->EditMask = NumeroDe(Dados.CodigoPais) == 55 ? u"LLL 0A00"_s : QString();
    if (db::Field* numero = nota.FindField(u"NOTA_ENTRADA"_s)) {
        QString mascara;
        // For entity type E the number stays without a mask; any other type, Null included, takes
        // the mask set for the invoice's company. The text starts empty, so a company without a
        // parameter row also loses the former mask.
        if (Dados.TipoEntidade.toString() != u"E") {
            auto q = Consulta(Banco(Editor),
                              u"SELECT MASCARA_NUMERO_DOCUMENTO FROM KORDA_MAT.NOTA_ENTRADA_PARAMETROS "
                              u"WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s,
                              {{u"CODIGO_EMPRESA", Valor(nota, u"CODIGO_EMPRESA"_s)}});
            if (!q->IsEmpty())
                mascara = q->Fields(0).AsString();
        }
        numero->DisplayFormat = mascara;
        numero->EditMask = mascara;
    }
}

// The customer side of CarregaFornecedor. It has no shortcut for an unchanged code and offers no
// choice: if a tax number brings several customers, the first row is used.
void TNota_Entrada_Partes::CarregaCliente()
{
    if (!Editor.V_Carrega_CPF_CNPJ)
        return;
    db::Query& nota = *Nota(Editor);
    // CODIGO_CLIENTE and CGC_CLIENTE are left out on purpose of the loader's flow: one of them is
    // read just below as the search key.
    Limpa(nota, {u"CODIGO_FORNECEDOR", u"RAZAO_SOCIAL_FORNECEDOR", u"NOME_CLIENTE_FORNECEDOR",
                 u"CODIGO_CLIENTE_FORNECEDOR", u"UF_CLIENTE_FORNECEDOR"});
    const bool porCnpj = ctrl == DBEdtCNPJPessoa || ctrl == edtCNPJTransparente;
    const Variant codigo = porCnpj ? Variant(0) : Variant(Numero(nota, u"CODIGO_CLIENTE"_s));
    const Variant cnpj = porCnpj ? TextoOuNulo(Texto(nota, u"CGC_CLIENTE"_s)) : Variant();
    auto q = Consulta(Banco(Editor), QString::fromUtf16(kSqlCliente), {{u"CODIGO", codigo}, {u"CNPJ", cnpj}});
    if (!q->IsEmpty()) {
        if (EntidadeAtiva(q->FieldByName(u"ID_ENTIDADE"_s).AsFloat()) == 0) {
            ui::MessageDlg(kInativoCliente, ui::mtError, ui::mbOK);
            rtl::Abort();
        }
        Atribui(nota, u"CODIGO_CLIENTE"_s, q->FieldByName(u"CODIGO_CLIENTE"_s).Value());
        Atribui(nota, u"CODIGO_CLIENTE_FORNECEDOR"_s, q->FieldByName(u"CODIGO_CLIENTE"_s).Value());
        Atribui(nota, u"RAZAO_SOCIAL_CLIENTE"_s, q->FieldByName(u"RAZAO_SOCIAL"_s).Value());
        Atribui(nota, u"NOME_CLIENTE_FORNECEDOR"_s, q->FieldByName(u"RAZAO_SOCIAL"_s).Value());
        Atribui(nota, u"UF_CLIENTE_FORNECEDOR"_s, q->FieldByName(u"UF"_s).Value());
        Atribui(nota, u"CGC_CLIENTE"_s, Variant(q->FieldByName(u"CGC"_s).AsString()));
    } else {
        Limpa(nota, {u"CODIGO_CLIENTE", u"RAZAO_SOCIAL_CLIENTE", u"NOME_CLIENTE_FORNECEDOR",
                     u"CODIGO_CLIENTE_FORNECEDOR", u"UF_CLIENTE_FORNECEDOR", u"CGC_CLIENTE"});
    }
    // Runs for a customer not found as well: the cleared code is then counted as 0, and the panel
    // follows the result.
    VerificaPropriedadeCliente();
}

// ---------------------------------------------------------------------------
// Rural property

void TNota_Entrada_Partes::HabilitaPropriedadeRural(bool Value)
{
    db::Query* nota = Nota(Editor);
    // Hiding the panel also drops the property, but only while editing and only if there is
    // something to drop, so a mere refresh does not write to the invoice. While browsing, the
    // stored values stay and just the panel disappears.
    if (!Value && nota && nota->Active() && Editando(Editor) &&
        (!Valor(*nota, u"ID_PROPRIEDADE_RURAL"_s).isNull() ||
         !Valor(*nota, u"DESC_PROPRIEDADE_RURAL"_s).isNull()))
        Limpa(*nota, {u"ID_PROPRIEDADE_RURAL", u"DESC_PROPRIEDADE_RURAL"});
    ui::setShown(panel_propriedade, Value);
    DBEdit32->setEnabled(Value);
    DBEdit32->setReadOnly(!Value);
    b_propriedade->setEnabled(Value);
}

void TNota_Entrada_Partes::VerificaPropriedadeFornecedor()
{
    HabilitaPropriedadeRural(!LePaisTipoPropriedade().Propriedade.isNull());
}

// Decides by a count, where the supplier side tests for a Null property; both end in
// HabilitaPropriedadeRural.
void TNota_Entrada_Partes::VerificaPropriedadeCliente()
{
    db::Query& nota = *Nota(Editor);
    auto q = Consulta(Banco(Editor), QString::fromUtf16(kSqlPropriedadeCliente),
                      {{u"CODIGO_CLIENTE", Variant(Numero(nota, u"CODIGO_CLIENTE"_s))}});
    HabilitaPropriedadeRural(q->Fields(0).AsFloat() > 0);
}

void TNota_Entrada_Partes::VerificaPropriedadeRural()
{
    if (ModoFornecedor())
        VerificaPropriedadeFornecedor();
    else
        VerificaPropriedadeCliente();
}

void TNota_Entrada_Partes::b_propriedadeClick(QObject*)
{
    Vincula();
    Foca(DBEdit32);
    db::Query& nota = *Nota(Editor);
    // The code goes through qint64 to be written as plain digits: 1234567 stays "1234567", while
    // formatting the double directly would give "1.23457e+06" and lose digits in the condition.
    const bool fornecedor = ModoFornecedor();
    // The partner's code is a number of the invoice, never typed text.
    const QString sql =
        fornecedor ? u"SELECT PR.ID_PROPRIEDADE_RURAL \"Código\", PR.INSCRICAO_PRODUTOR \"Inscrição\",\n"
                     u"       PR.DESCRICAO \"Nome\", PR.ENDERECO \"Endereço\"\n"
                     u"  FROM KORDA_VEN.V_PROPRIEDADE_RURAL PR\n"
                     u"  JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = PR.ID_ENTIDADE\n"
                     u" WHERE F.CODIGO_FORNECEDOR = "_s +
                         QString::number(qint64(Numero(nota, kCodigoFornecedor)))
                   : u"SELECT PR.ID_PROPRIEDADE_RURAL \"Código\", PR.INSCRICAO_PRODUTOR \"Inscrição\",\n"
                     u"       PR.DESCRICAO \"Nome\", PR.ENDERECO \"Endereço\"\n"
                     u"  FROM KORDA_VEN.V_PROPRIEDADE_RURAL PR\n"
                     u"  JOIN KORDA_FIN.CLIENTE C ON C.ID_ENTIDADE = PR.ID_ENTIDADE\n"
                     u" WHERE C.CODIGO_CLIENTE = "_s +
                         QString::number(qint64(Numero(nota, u"CODIGO_CLIENTE"_s)));
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    const Variant escolha = p->Open(sql, 1, 4, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    // Edit starts only after a choice was made, so closing the lookup without one leaves the
    // invoice as it was.
    if (!Editando(Editor))
        nota.Edit();
    Atribui(nota, u"ID_PROPRIEDADE_RURAL"_s, escolha);
    // Fills description and state just as if the property had been typed.
    DBEdit32Exit(b_propriedade);
}

void TNota_Entrada_Partes::DBEdit32Exit(QObject*)
{
    if (!Editando(Editor))
        return;
    db::Query& nota = *Nota(Editor);
    const Variant propriedade = Valor(nota, u"ID_PROPRIEDADE_RURAL"_s);
    // Without a property there is nothing to search; the description is cleared so that it does
    // not outlive its code. An unknown property, by contrast, leaves description and state
    // untouched further down.
    if (propriedade.isNull()) {
        Atribui(nota, u"DESC_PROPRIEDADE_RURAL"_s, Variant());
        return;
    }
    auto q = Consulta(Banco(Editor), QString::fromUtf16(kSqlPropriedadeUF),
                      {{u"ID_PROPRIEDADE_RURAL", propriedade}});
    if (q->IsEmpty())
        return;
    Atribui(nota, u"UF_CLIENTE_FORNECEDOR"_s, q->FieldByName(u"UF"_s).Value());
    Atribui(nota, u"DESC_PROPRIEDADE_RURAL"_s, q->FieldByName(u"DESCRICAO"_s).Value());
}

// ---------------------------------------------------------------------------
// Partner lookup

void TNota_Entrada_Partes::b_fornecedorClick(QObject*)
{
    // The handler tests the lock itself, so that it also holds when the lookup is started by other
    // means than the button.
    if (!DBEdit1->isEnabled())
        return;
    Vincula();
    Foca(DBEdit1);
    // Set after Foca, whose enter event may note the current code. "0" equals no supplier code
    // that CarregaFornecedor would skip, so even picking the same supplier again loads its data
    // afresh.
    Editor.vCGCFornecedorold = u"0"_s;
    const bool fornecedor = ModoFornecedor();
    const QString sql =
        fornecedor
            ? u"SELECT F.RAZAO_SOCIAL \"Razão Social\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CGC\",\n"
              u"       F.NOME_FANTASIA \"Fantasia\"\n"
              u"  FROM KORDA_MAT.FORNECEDOR F\n"
              u"  JOIN KORDA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
              u" ORDER BY 1"_s
            : u"SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\",\n"
              u"       C.NOME_FANTAZIA \"Fantasia\"\n"
              u"  FROM KORDA_FIN.CLIENTE C\n"
              u"  JOIN KORDA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
              u" ORDER BY 1"_s;
    db::Query& nota = *Nota(Editor);
    // Read before the choice is written, to tell later whether the partner really changed.
    const double anterior = Numero(nota, DBEdit1->DataField());
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    const Variant escolha = p->Open(sql, 2, 1, 1, pgWordSearch, QString());
    if (!escolha.isNull()) {
        Editor.codigo_fornecedor_pesquisa_lupa = NumeroDe(escolha);
        // A complementary invoice's origin belongs to the partner it was chosen for:
        // another partner drops it, after a warning.
        const auto* origem = Editor.Controle<QWidget>(u"dbNFOrigem");
        // The origin is dropped only if its edit is shown, an origin number is filled and one
        // partner replaces another. From 15 to 20 it goes; from 15 to 15, or from no partner to
        // 20, it stays.
        const bool perdeOrigem = origem && ui::isShown(origem) && anterior != 0 &&
                                 NumeroDe(escolha) != anterior &&
                                 !Valor(nota, u"NOTA_COMPLEMENTO"_s).isNull();
        if (!Editando(Editor))
            nota.Edit();
        const QString tabela = fornecedor ? u"KORDA_MAT.FORNECEDOR"_s : u"KORDA_FIN.CLIENTE"_s;
        const QString chave = fornecedor ? kCodigoFornecedor : u"CODIGO_CLIENTE"_s;
        // Reads the key back from the partner's table. In both modes DBEdit1 is bound to the field
        // that chave names, so this value replaces the raw choice written just below.
        const Variant confirmado = BuscaValorCampo(tabela, chave, chave, QString(), escolha);
        Atribui(nota, chave, escolha);
        Atribui(nota, u"ID_ENTIDADE"_s, BuscaValorCampo(tabela, u"ID_ENTIDADE"_s, chave, QString(), escolha));
        Atribui(nota, DBEdit1->DataField(), confirmado);
        if (perdeOrigem)
            ui::MessageDlg(u"A Nota Fiscal de origem informada não pertence a esse fornecedor!"_s,
                           ui::mtWarning, ui::mbYes);
        // Loads the partner by code through the normal exit. Whatever aborts there, such as an
        // inactive partner, also skips the steps after it.
        DBEdit1Exit(b_fornecedor);
        if (perdeOrigem)
            Limpa(nota, {u"NOTA_COMPLEMENTO", u"SERIE_COMPLEMENTO"});
    }
    // Runs after a cancelled lookup too; the load may have shown or hidden the property panel and
    // so changed the height needed.
    Editor.AjustaAlturaCabecalho();
}

// ---------------------------------------------------------------------------
// Company

void TNota_Entrada_Partes::b_empresaClick(QObject*)
{
    Vincula();
    Foca(DBEdit5);
    Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.Clear();
    p->Query.SQL.Add(u"SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\""_s);
    p->Query.SQL.Add(u"  FROM KORDA_FIS.EMPRESA"_s);
    // The same permission condition as in kSqlEmpresa, so the list offers just the companies that
    // DBEdit5Exit will accept.
    p->Query.SQL.Add(u" WHERE KORDA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"_s);
    // The code is the first column here, whereas the requester's lookup returns its second.
    p->ResultField = 1;
    p->WordSearch = false;
    if (!GravaEscolha(Editor, u"CODIGO_EMPRESA"_s, p->Open()))
        return;
    DBEdit5Exit(b_empresa);
}

void TNota_Entrada_Partes::DBEdit5Exit(QObject* Sender)
{
    Vincula();
    if (!Editando(Editor))
        return;
    db::Query& nota = *Nota(Editor);
    auto q = Consulta(Banco(Editor), QString::fromUtf16(kSqlEmpresa),
                      {{u"CODIGO_EMPRESA", Variant(Numero(nota, u"CODIGO_EMPRESA"_s))}});
    // An empty company is searched as 0, so it normally ends here as well. The field is cleared
    // and focused before the abort because nothing after Abort runs.
    if (q->IsEmpty()) {
        ui::MessageDlg(u"Empresa não permitida ou não cadastrada!"_s, ui::mtError, ui::mbOK);
        Atribui(nota, u"CODIGO_EMPRESA"_s, Variant());
        Foca(DBEdit5);
        rtl::Abort();
    }
    Atribui(nota, u"RAZAO_SOCIAL_EMPRESA"_s, q->FieldByName(u"RAZAO_SOCIAL"_s).Value());
    Atribui(nota, u"UF_EMPRESA"_s, q->FieldByName(u"UF"_s).Value());
    Atribui(nota, u"CODIGO_PAIS"_s, q->FieldByName(u"CODIGO_PAIS"_s).Value());
    // The key check belongs to the document section: it runs through the key edit's own exit.
    if (!Texto(nota, u"CHAVE_ACESSO_NFE"_s).trimmed().isEmpty()) {
        // The remembered key and its error mark are reset first, so that the key is checked again
        // for the new company. If the key edit or its exit handler does not exist, the check is
        // simply skipped.
        Editor.v_ChaveAcessoNfe.clear();
        Editor.FErroChaveAcessoSefaz = u"N"_s;
        if (auto* chave = Editor.Controle<QWidget>(u"DBEdit_ChaveAcessoNFe"))
            if (ui::ControlEvents* ev = ui::findEvents(chave); ev && ev->OnExit)
                ev->OnExit(Sender);
    }
}

// ---------------------------------------------------------------------------
// Requester

void TNota_Entrada_Partes::b_solicitanteClick(QObject*)
{
    Vincula();
    Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.Clear();
    p->Query.SQL.Add(u"SELECT F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\""_s);
    p->Query.SQL.Add(u"  FROM KORDA_RH.FUNCIONARIO F"_s);
    p->Query.SQL.Add(u"  JOIN KORDA_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"_s);
    // The search form supplies :WordSearch from the typed text, which is why WordSearch is
    // switched on here and off for the companies.
    p->Query.SQL.Add(u" WHERE F.NOME LIKE :WordSearch"_s);
    p->ResultField = 2;
    p->WordSearch = true;
    if (!GravaEscolha(Editor, u"CODIGO_FUNCIONARIO"_s, p->Open()))
        return;
    DBEdit11Exit(b_solicitante);
}

void TNota_Entrada_Partes::DBEdit11Exit(QObject*)
{
    Vincula();
    const QString tabela = u"KORDA_RH.FUNCIONARIO"_s;
    // Writes the requester's name first; outside insert or edit it returns false and the check
    // below is skipped.
    if (!PreencheDescricao(Editor, u"CODIGO_FUNCIONARIO"_s, u"NOME"_s, tabela, u"CODIGO_FUNCIONARIO"_s,
                           u"NOME"_s))
        return;
    db::Query& nota = *Nota(Editor);
    const Variant codigo = Valor(nota, u"CODIGO_FUNCIONARIO"_s);
    const Variant nome = Valor(nota, u"NOME"_s);
    // The active check needs a requester that was found: an unknown code gives an empty name and
    // passes without this message, since there is no entity to test.
    if (!nome.toString().isEmpty() &&
        EntidadeAtiva(NumeroDe(
            BuscaValorCampo(tabela, u"ID_ENTIDADE"_s, u"CODIGO_FUNCIONARIO"_s, QString(), codigo))) == 0) {
        ui::MessageDlg(kInativoSolicitante, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
}
