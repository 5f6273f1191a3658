/*
 * Ties an incoming invoice to its cattle purchase orders, its fuel orders and its carta frete,
 * shown in three group boxes added to the editor's header. The constructor prepares queries and
 * controls but reads no data; Vincula then loads the lists with the key of the invoice held in
 * Editor.MainTable. Cattle links are written through cached updates on their query, fuel orders
 * through direct UPDATE statements, and the carta frete is just displayed. Both add handlers save
 * the header before searching, because the link they store carries the invoice's key. After a
 * write fails, the list concerned is read again before the error goes on.
 */
#include "module/invoice_editor/U_Nota_Entrada_Vinculos.h"

#include "module/framework/C_MenuGrade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <stdexcept>

using namespace Qt::StringLiterals;
using vinculos::Editando;

// The editor is the QObject parent, so Qt deletes this section along with it at the latest. Each
// data source is tied to its query here, before CriaControles hands the data sources to the grids
// and edits.
TNota_Entrada_Vinculos::TNota_Entrada_Vinculos(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_OrdCompAnimais(&qryOrdCompAnimais)
    , DS_OrdemAbastecimento(&Q_OrdemAbastecimento)
    , DS_CartaFrete(&Q_CartaFrete)
    , Editor(editor)
{
    setObjectName(u"Vinculos"_s);
    // Nothing is opened at this point, so the editor may still have no invoice: the event lambdas
    // call Nota() when they run, not when they are set.
    CriaConsultas();
    CriaControles();
}

// The grids and edits live on the editor's header: they let go of this
// section's data sources.
TNota_Entrada_Vinculos::~TNota_Entrada_Vinculos()
{
    // The panel is a child of Editor.Panel1, not of this object, so it can outlive it. Without the
    // detaching below, its widgets would keep pointers to data sources that are destroyed with
    // this section.
    if (!m_painel)
        return;
    // findChildren searches recursively by default, which is how the grids inside the group boxes
    // are reached from the outer panel.
    for (ui::DataGrid* g : m_painel->findChildren<ui::DataGrid*>())
        g->setDataSource(nullptr);
    for (ui::DataEdit* e : m_painel->findChildren<ui::DataEdit*>())
        e->setDataSource(nullptr);
}

// Single way to the invoice for the loaders and handlers. A missing table becomes an exception
// here instead of a null dereference further on.
db::Query& TNota_Entrada_Vinculos::Nota() const
{
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_Vinculos: o editor não tem nota");
    return *Editor.MainTable;
}

// Sets up SQL, update statements and events once. Database and parameter values are left to
// ReabreAnimais, ReabreAbastecimento and MostraCartaFrete, which supply them at each opening.
void TNota_Entrada_Vinculos::CriaConsultas()
{
    qryOrdCompAnimais.Name = u"qryOrdCompAnimais"_s;
    // The LEFT JOINs keep a link in the list even when its order, property or cattle farmer is not
    // found; those columns then come out null.
    qryOrdCompAnimais.SQL.SetText(
        u"SELECT NOC.ID_NOTA_ENTRADA_ORD_COMP_GADO, NOC.SEQUENCIAL_NOTA_ENTRADA, NOC.ID_ORDEM_COMPRA_GADO,\n"
        u"       E.NOME PECUARISTA, PR.DESCRICAO PROPRIEDADE, OC.VALOR_TOTAL\n"
        u"  FROM KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO NOC\n"
        u"  LEFT JOIN KORDA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = NOC.ID_ORDEM_COMPRA_GADO\n"
        u"  LEFT JOIN KORDA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL\n"
        u"  LEFT JOIN KORDA_PEC.PECUARISTA P ON P.ID_PECUARISTA = PR.ID_PECUARISTA\n"
        u"  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n"
        u" WHERE NOC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        u" ORDER BY NOC.ID_NOTA_ENTRADA_ORD_COMP_GADO"_s);
    // The list joins several tables, but just the link table may be written. The update object
    // therefore names its three columns explicitly, and PECUARISTA, PROPRIEDADE and VALOR_TOTAL
    // stay display data.
    qryOrdCompAnimais.SetCachedUpdates(true);
    updOrdCompAnimais.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,\n"
        u"  SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO)\n"
        u"VALUES (:ID_NOTA_ENTRADA_ORD_COMP_GADO, :SEQUENCIAL_NOTA_ENTRADA, :ID_ORDEM_COMPRA_GADO)"_s);
    // The :OLD_ parameter stands for the key as it was before the edit, so the row is still found
    // if the edit changes the key itself.
    updOrdCompAnimais.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO\n"
        u"   SET ID_NOTA_ENTRADA_ORD_COMP_GADO = :ID_NOTA_ENTRADA_ORD_COMP_GADO,\n"
        u"       SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO = "
        u":ID_ORDEM_COMPRA_GADO\n"
        u" WHERE ID_NOTA_ENTRADA_ORD_COMP_GADO = :OLD_ID_NOTA_ENTRADA_ORD_COMP_GADO"_s);
    updOrdCompAnimais.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO\n"
        u" WHERE ID_NOTA_ENTRADA_ORD_COMP_GADO = :OLD_ID_NOTA_ENTRADA_ORD_COMP_GADO"_s);
    qryOrdCompAnimais.SetUpdateObject(&updOrdCompAnimais);
    // A new link gets its own key from the sequence and the invoice's key from the header. That is
    // why btnAdicionaOcClick fills in nothing but the order; an insert made elsewhere on this
    // query gets the same two values.
    qryOrdCompAnimais.AfterInsert = [this](db::Dataset& d) {
        d.FieldByName(u"ID_NOTA_ENTRADA_ORD_COMP_GADO"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO"_s));
        d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
            .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    };
    qryOrdCompAnimais.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR_TOTAL"_s).DisplayFormat = u"###,###,##0.00"_s;
    };

    Q_OrdemAbastecimento.Name = u"Q_OrdemAbastecimento"_s;
    // A.* also brings ID_CTE_VIAGEM_ABASTECIMENTO, which the grid doesn't show but
    // btnExcluiOrdemAbastecimentoClick reads to know which row to release. Keep it if the column
    // list is ever narrowed.
    Q_OrdemAbastecimento.SQL.SetText(
        u"SELECT A.*, V.DATA_EMISSAO\n"
        u"  FROM KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO A\n"
        u" INNER JOIN KORDA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM\n"
        u" WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        u" ORDER BY A.CODIGO_ORDEM_ABASTECIMENTO"_s);
    Q_OrdemAbastecimento.AfterOpen = [](db::Dataset& d) {
        // Pads the code with zeros to five digits: 42 is shown as 00042, while 123456 keeps its
        // six digits.
        d.FieldByName(u"CODIGO_ORDEM_ABASTECIMENTO"_s).DisplayFormat = u"#00000"_s;
    };

    Q_CartaFrete.Name = u"Q_CartaFrete"_s;
    // NUMERO_CARTA_FRETE is series and number joined as text and turned into a number: series 1
    // with document 234 gives 1234. The company is a LEFT JOIN, so company 5 without a matching
    // row reads "5 - " instead of hiding the whole record.
    Q_CartaFrete.SQL.SetText(u"SELECT C.ID_CTE CHAVE_CTE, C.NUMERO_DOCUMENTO NUMERO_CTE, "
                             u"C.VALOR_PRESTACAO_SERVICO_TOTAL VALOR_CTE,\n"
                             u"       CF.SEQUENCIAL_CARTA_FRETE CHAVE_CARTA_FRETE,\n"
                             u"       TO_NUMBER(C.SERIE || C.NUMERO_DOCUMENTO) NUMERO_CARTA_FRETE,\n"
                             u"       CF.VALOR_SUBCONTRATACAO VALOR_CARTA_FRETE,\n"
                             u"       C.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA_CTE\n"
                             u"  FROM KORDA_FIS.CTE_CARTA_FRETE CF\n"
                             u" INNER JOIN KORDA_FIS.CTE C ON C.ID_CTE = CF.ID_CTE\n"
                             u"  LEFT JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
                             u" WHERE CF.SEQUENCIAL_CARTA_FRETE = :sequencial_carta_frete"_s);
    Q_CartaFrete.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR_CTE"_s).DisplayFormat = u"##,###,##0.00"_s;
        d.FieldByName(u"VALOR_CARTA_FRETE"_s).DisplayFormat = u"##,###,##0.00"_s;
    };
}

namespace {

// Puts a button in column 1 of a box's grid layout, beside the data grid that fills column 0 over
// three rows. With buttons in rows 0 and 1, row 2 stays free below them.
QToolButton* botao(QWidget* pai, QGridLayout* grade, const char* nome, const char* texto, const char* dica,
                   int linha)
{
    auto* b = ui::create<QToolButton>(pai, QString::fromUtf8(nome));
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(dica));
    grade->addWidget(b, linha, 1);
    return b;
}

} // namespace

// Panel1 must already have a QGridLayout when this runs: the static_cast doesn't check the type,
// and the layout is used without a null test.
void TNota_Entrada_Vinculos::CriaControles()
{
    auto* painel = ui::create<QWidget>(Editor.Panel1, u"pnlVinculos"_s);
    // The layout has to be installed before the three boxes are built, since each of them adds
    // itself through pai->layout().
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 0, 0, 0);
    CriaAnimais(painel);
    CriaAbastecimento(painel);
    CriaCartaFrete(painel);
    auto* cabecalho = static_cast<QGridLayout*>(Editor.Panel1->layout());
    // rowCount() is the index just past the last row, so the panel goes below what is already
    // there: with rows 0 to 3 in use, it lands in row 4, across both columns.
    cabecalho->addWidget(painel, cabecalho->rowCount(), 0, 1, 2);
    m_painel = painel;
}

// The box starts hidden, and ReabreAnimais fills the list without showing it; visibility and
// content are separate matters.
void TNota_Entrada_Vinculos::CriaAnimais(QWidget* pai)
{
    groupOrdemCompraAnimais = ui::create<QGroupBox>(pai, u"groupOrdemCompraAnimais"_s);
    groupOrdemCompraAnimais->setTitle(u"Ordem Compra Animais"_s);
    ui::setShown(groupOrdemCompraAnimais, false);
    auto* grade = new QGridLayout(groupOrdemCompraAnimais);
    grd_OrdCompAnimais = ui::create<ui::DataGrid>(groupOrdemCompraAnimais, u"grd_OrdCompAnimais"_s);
    grd_OrdCompAnimais->addColumn(u"ID_ORDEM_COMPRA_GADO"_s, u"Núumero"_s);
    grd_OrdCompAnimais->addColumn(u"PECUARISTA"_s, u"Pecuarista"_s);
    grd_OrdCompAnimais->addColumn(u"PROPRIEDADE"_s, u"Propriedade"_s);
    grd_OrdCompAnimais->addColumn(u"VALOR_TOTAL"_s, u"Valor Total"_s);
    grd_OrdCompAnimais->setDataSource(&DS_OrdCompAnimais);
    grade->addWidget(grd_OrdCompAnimais, 0, 0, 3, 1);
    btnAdicionaOc = botao(groupOrdemCompraAnimais, grade, "btnAdicionaOc", "+", "Adiciona registro ", 0);
    btnExcluiOc = botao(groupOrdemCompraAnimais, grade, "btnExcluiOc", "-", "Exclui registro ", 1);
    MenuItem21 = AdicionaItemGrade(grd_OrdCompAnimais, u"MenuItem21"_s, u"Adiciona"_s);
    MenuItem23 = AdicionaItemGrade(grd_OrdCompAnimais, u"MenuItem23"_s, u"Exclui"_s);
    // Button and menu item run the same handler. The handler tests the button's state itself, so
    // the menu item can't get round a disabled button.
    for (QObject* o : {static_cast<QObject*>(btnAdicionaOc), static_cast<QObject*>(MenuItem21)})
        LigaClique(o, [this](QObject*) { btnAdicionaOcClick(); });
    for (QObject* o : {static_cast<QObject*>(btnExcluiOc), static_cast<QObject*>(MenuItem23)})
        LigaClique(o, [this](QObject*) { btnExcluiOcClick(); });
    pai->layout()->addWidget(groupOrdemCompraAnimais);
}

// Built like the cattle box and also hidden at first. Adding shares one handler between button and
// menu item, while the removal item goes through the button.
void TNota_Entrada_Vinculos::CriaAbastecimento(QWidget* pai)
{
    gbOrdemAbastecimento = ui::create<QGroupBox>(pai, u"gbOrdemAbastecimento"_s);
    gbOrdemAbastecimento->setTitle(u"Ordem Abastecimento"_s);
    ui::setShown(gbOrdemAbastecimento, false);
    auto* grade = new QGridLayout(gbOrdemAbastecimento);
    grd_OrdemAbastecimento = ui::create<ui::DataGrid>(gbOrdemAbastecimento, u"grd_OrdemAbastecimento"_s);
    grd_OrdemAbastecimento->addColumn(u"CODIGO_ORDEM_ABASTECIMENTO"_s, u"Abastecimento"_s);
    grd_OrdemAbastecimento->addColumn(u"ID_CTE_VIAGEM"_s, u"Viagem"_s);
    grd_OrdemAbastecimento->addColumn(u"DATA_EMISSAO"_s, u"Data Emissão"_s);
    grd_OrdemAbastecimento->setDataSource(&DS_OrdemAbastecimento);
    grade->addWidget(grd_OrdemAbastecimento, 0, 0, 3, 1);
    btnAdicionaOrdemAbastecimento =
        botao(gbOrdemAbastecimento, grade, "btnAdicionaOrdemAbastecimento", "+", "Adiciona registro ", 0);
    btnExcluiOrdemAbastecimento =
        botao(gbOrdemAbastecimento, grade, "btnExcluiOrdemAbastecimento", "-", "Exclui registro ", 1);
    MenuItem13 = AdicionaItemGrade(grd_OrdemAbastecimento, u"MenuItem13"_s, u"Adiciona"_s);
    MenuItem15 = AdicionaItemGrade(grd_OrdemAbastecimento, u"MenuItem15"_s, u"Exclui"_s);
    for (QObject* o :
         {static_cast<QObject*>(btnAdicionaOrdemAbastecimento), static_cast<QObject*>(MenuItem13)})
        LigaClique(o, [this](QObject*) { btnAdicionaOrdemAbastecimentoClick(); });
    LigaClique(btnExcluiOrdemAbastecimento, [this](QObject*) { btnExcluiOrdemAbastecimentoClick(); });
    // The pop-up item clicks the button, so both follow its state.
    LigaClique(MenuItem15, [this](QObject*) { btnExcluiOrdemAbastecimento->click(); });
    pai->layout()->addWidget(gbOrdemAbastecimento);
}

// Lays out read-only fields from a table of name, column and caption. The box stays hidden until
// MostraCartaFrete finds a key on the invoice.
void TNota_Entrada_Vinculos::CriaCartaFrete(QWidget* pai)
{
    gbCartaFrete = ui::create<QGroupBox>(pai, u"gbCartaFrete"_s);
    gbCartaFrete->setTitle(u"Carta Frete"_s);
    ui::setShown(gbCartaFrete, false);
    auto* grade = new QGridLayout(gbCartaFrete);
    const struct {
        const char *nome, *campo, *rotulo;
    } campos[] = {{"DBEdtChaveCTe", "CHAVE_CTE", "Chave CTe"},
                  {"DBEdtNumeroCTe", "NUMERO_CTE", "Número CTe"},
                  {"DBEdtValorCTe", "VALOR_CTE", "Valor CTe"},
                  {"DBEdtChaveCartaFrete", "CHAVE_CARTA_FRETE", "Chave Carta Frete"},
                  {"DBEdtNumeroCartaFrete", "NUMERO_CARTA_FRETE", "Carta Frete"},
                  {"DBEdtValorCartaFrete", "VALOR_CARTA_FRETE", "Vlr Carta Frete"},
                  {"DBEdtEmpresaCTe", "EMPRESA_CTE", "Empresa"}};
    int i = 0;
    for (const auto& c : campos) {
        // Three label and edit pairs go on each row. For i = 4 the label is at row 1, column 2 and
        // the edit at column 3; i = 6 starts row 2 at column 0.
        grade->addWidget(new QLabel(QString::fromUtf8(c.rotulo), gbCartaFrete), i / 3, (i % 3) * 2);
        auto* e = ui::create<ui::DataEdit>(gbCartaFrete, QString::fromUtf8(c.nome));
        e->setDataSource(&DS_CartaFrete);
        e->setDataField(QString::fromUtf8(c.campo));
        e->setReadOnly(true);
        grade->addWidget(e, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    pai->layout()->addWidget(gbCartaFrete);
}

// Loads the links for the invoice's present key and also serves as the recovery path after a
// failed write. An invoice whose key is still null gives an empty list, because a comparison with
// NULL matches no row.
void TNota_Entrada_Vinculos::ReabreAnimais()
{
    qryOrdCompAnimais.Close();
    qryOrdCompAnimais.SetDatabase(Nota().GetDatabase());
    qryOrdCompAnimais.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    qryOrdCompAnimais.Open();
}

// The fuel links are changed by SQL that bypasses this query, so closing and opening it again is
// how the grid gets to see them.
void TNota_Entrada_Vinculos::ReabreAbastecimento()
{
    Q_OrdemAbastecimento.Close();
    Q_OrdemAbastecimento.SetDatabase(Nota().GetDatabase());
    Q_OrdemAbastecimento.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    Q_OrdemAbastecimento.Open();
}

// Closing first drops the values of the invoice shown before. A null key means there is no carta
// frete: the query stays closed and the box hidden.
void TNota_Entrada_Vinculos::MostraCartaFrete()
{
    Q_CartaFrete.Close();
    const rtl::Variant carta = Nota().FieldByName(u"SEQUENCIAL_CARTA_FRETE"_s).Value();
    if (carta.isNull()) {
        ui::setShown(gbCartaFrete, false);
        return;
    }
    Q_CartaFrete.SetDatabase(Nota().GetDatabase());
    Q_CartaFrete.ParamByName(u"sequencial_carta_frete"_s).SetValue(carta);
    Q_CartaFrete.Open();
    // The key alone decides this. If the query finds no record for it, the box still appears, with
    // empty fields.
    ui::setShown(gbCartaFrete, true);
}

// Needs an invoice in the editor, or Nota() throws. The keys are copied into the parameters at
// this moment, so it has to run again when the editor moves to another invoice.
void TNota_Entrada_Vinculos::Vincula()
{
    ReabreAnimais();
    ReabreAbastecimento();
    MostraCartaFrete();
}

// Stores the header and leaves it in edit state, whatever state it was in before, so the user can
// go on typing. If Grava throws, the closing Edit is skipped and the calling handler stops before
// its search.
void TNota_Entrada_Vinculos::GravaCabecalho()
{
    db::Query& nota = Nota();
    if (!Editando(nota))
        nota.Edit();
    Editor.Grava();
    nota.Edit();
}

void TNota_Entrada_Vinculos::btnAdicionaOcClick()
{
    if (!vinculos::Habilitado(btnAdicionaOc))
        return;
    // The header is stored before its first order exists: the category's
    // demand for one is not put to this save.
    Editor.Fvalida_ordem_compra_animais = false;
    try {
        GravaCabecalho();
    } catch (...) {
        // The flag is put back on the failure path as well; otherwise later saves would go on
        // without the demand for an order.
        Editor.Fvalida_ordem_compra_animais = true;
        throw;
    }
    Editor.Fvalida_ordem_compra_animais = true;
    grd_OrdCompAnimais->setFocus();

    // The key is read after the save, so the search works with the header as stored.
    const QString nota = vinculos::Chave(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    vinculos::Pesquisa<TF_PesquisaGlobal5> pesquisa(F_PesquisaGlobal5);
    // Orders with a null or zero total are left out, and so are those already on this invoice. The
    // NOT EXISTS looks at this invoice alone, so an order linked to a different one is still
    // offered.
    const rtl::Variant ordem = pesquisa->Open(
        u"SELECT OC.ID_ORDEM_COMPRA_GADO \"Número\",\n"
        u"       TO_CHAR(NVL(OC.VALOR_TOTAL, 0), 'FM999G999G999D90') \"Valor\",\n"
        u"       P.ID_PECUARISTA \"Código\", E.NOME \"Pecuarista\", PR.DESCRICAO \"Propriedade\"\n"
        u"  FROM KORDA_PEC.ORDEM_COMPRA_GADO OC\n"
        u"  LEFT JOIN KORDA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL\n"
        u"  LEFT JOIN KORDA_PEC.PECUARISTA P ON P.ID_PECUARISTA = PR.ID_PECUARISTA\n"
        u"  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n"
        u" WHERE NVL(OC.VALOR_TOTAL, 0) > 0\n"
        u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO NOC\n"
        u"                    WHERE NOC.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO\n"
        u"                      AND NOC.SEQUENCIAL_NOTA_ENTRADA = "_s +
            nota +
            u")\n"
            u" ORDER BY OC.DATA_EMISSAO DESC"_s,
        1, 4, 1, pgWordSearch, QString());
    try {
        // A null answer means no order was chosen. Nothing is inserted then, but the header saved
        // above stays saved.
        if (!ordem.isNull()) {
            qryOrdCompAnimais.Insert();
            qryOrdCompAnimais.FieldByName(u"ID_ORDEM_COMPRA_GADO"_s).SetValue(ordem);
            qryOrdCompAnimais.Post();
            // Post leaves the row in the cache; ApplyUpdates sends it to the database, and
            // CommitUpdates is reached just when that raised no error.
            qryOrdCompAnimais.ApplyUpdates();
            qryOrdCompAnimais.CommitUpdates();
        }
    } catch (...) {
        // Reading the list again discards the row that couldn't be stored, so the grid doesn't
        // show a link the database lacks.
        ReabreAnimais();
        throw;
    }
    // The inserted row holds just the keys; reading it back brings the farmer, property and total
    // from the joined tables.
    ReabreAnimais();
}

// Removes the link between invoice and order; the purchase order itself is untouched. The header
// isn't saved first, as a listed link already has its invoice.
void TNota_Entrada_Vinculos::btnExcluiOcClick()
{
    if (!vinculos::Habilitado(btnExcluiOc) || !qryOrdCompAnimais.Active() || qryOrdCompAnimais.IsEmpty())
        return;
    if (ui::MessageDlg(u"Deseja excluir registro?"_s, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    try {
        qryOrdCompAnimais.Delete();
        qryOrdCompAnimais.ApplyUpdates();
        qryOrdCompAnimais.CommitUpdates();
    } catch (...) {
        // The row has already left the local list when ApplyUpdates fails, so the list is read
        // again to bring it back.
        ReabreAnimais();
        throw;
    }
}

// A direct update of the fuel orders (:NOTA is the invoice); the list is
// read again whatever happens.
void TNota_Entrada_Vinculos::AtualizaAbastecimento(const QString& sql, db::Params& p)
{
    try {
        // NOTA is added here to the caller's parameters. Callers supply the other ones and must
        // not create this one themselves.
        p.CreateParam(u"NOTA"_s).SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
        Nota().GetDatabase()->Execute(sql, p);
    } catch (...) {
        ReabreAbastecimento();
        throw;
    }
    ReabreAbastecimento();
}

// Saves the header, lets the user pick one of the supplier's free orders and links it to the
// invoice. The supplier is read after the save and limits both the search and the UPDATE.
void TNota_Entrada_Vinculos::btnAdicionaOrdemAbastecimentoClick()
{
    if (!vinculos::Habilitado(btnAdicionaOrdemAbastecimento))
        return;
    grd_OrdemAbastecimento->setFocus();
    GravaCabecalho();
    const QString fornecedor = vinculos::Chave(Nota().FieldByName(u"CODIGO_FORNECEDOR"_s).Value());
    vinculos::Pesquisa<TF_PesquisaGlobal5> pesquisa(F_PesquisaGlobal5);
    const rtl::Variant ordem =
        pesquisa->Open(u"SELECT A.CODIGO_ORDEM_ABASTECIMENTO \"Abastecimento\", A.ID_CTE_VIAGEM \"Viagem\",\n"
                       u"       V.DATA_EMISSAO \"Data Emissão\"\n"
                       u"  FROM KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO A\n"
                       u" INNER JOIN KORDA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM\n"
                       u" WHERE A.CODIGO_FORNECEDOR = "_s +
                           fornecedor +
                           u"\n"
                           u"   AND A.DATA_CANCELAMENTO IS NULL AND A.SEQUENCIAL_NOTA_ENTRADA IS NULL"_s,
                       1, 1, 1, pgWordSearch, QString());
    if (ordem.isNull())
        return;
    // Only the free, valid rows of the order change hands: a row of the same
    // code linked to another invoice or cancelled stays as it is.
    db::Params p;
    p.CreateParam(u"CHAVE"_s).SetValue(ordem);
    p.CreateParam(u"FORNECEDOR"_s).SetValue(Nota().FieldByName(u"CODIGO_FORNECEDOR"_s).Value());
    // The search result may be out of date by now, so its conditions are tested again in the
    // UPDATE. If another user took the order meanwhile, no row matches and the reread list doesn't
    // show it. The match is by order code: a code with three free rows for this supplier links all
    // three.
    AtualizaAbastecimento(u"UPDATE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
                          u" WHERE CODIGO_ORDEM_ABASTECIMENTO = :CHAVE AND CODIGO_FORNECEDOR = :FORNECEDOR\n"
                          u"   AND DATA_CANCELAMENTO IS NULL AND SEQUENCIAL_NOTA_ENTRADA IS NULL"_s,
                          p);
}

void TNota_Entrada_Vinculos::btnExcluiOrdemAbastecimentoClick()
{
    // A closed or cancelled invoice keeps its fuel orders: the button's state decides.
    if (!vinculos::Habilitado(btnExcluiOrdemAbastecimento))
        return;
    if (ui::MessageDlg(u"Deseja remover a Ordem de Abastecimento selecionada?"_s, ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // Removal goes by the row's own key, so it releases one row even if others share the order
    // code. With no current row the key stays null, the comparison matches nothing and the UPDATE
    // changes no row.
    const rtl::Variant atual =
        Q_OrdemAbastecimento.Active() && !Q_OrdemAbastecimento.IsEmpty()
            ? Q_OrdemAbastecimento.FieldByName(u"ID_CTE_VIAGEM_ABASTECIMENTO"_s).Value()
            : rtl::Variant();
    db::Params p;
    p.CreateParam(u"CHAVE"_s).SetValue(atual);
    // The test on :NOTA keeps the UPDATE from releasing a row that has passed to another invoice
    // since the list was read.
    AtualizaAbastecimento(
        u"UPDATE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = NULL\n"
        u" WHERE ID_CTE_VIAGEM_ABASTECIMENTO = :CHAVE AND SEQUENCIAL_NOTA_ENTRADA = :NOTA"_s,
        p);
}

// The editor's interface: rows of the cattle-order list.
int TF_Nota_Entrada_Detalhe_Novo::OrdensCompraAnimais() const
{
    // Zero also stands for a section not yet created or a list not open, so callers can ask at any
    // moment but can't tell those cases from an empty list.
    return Vinculos && Vinculos->qryOrdCompAnimais.Active() ? Vinculos->qryOrdCompAnimais.RecordCount() : 0;
}
