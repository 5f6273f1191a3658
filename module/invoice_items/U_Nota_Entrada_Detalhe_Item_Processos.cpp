/*
 * Shows and edits the processes linked to one invoice item, in a grid over a query with cached
 * updates. The constructor wires everything but opens nothing; showing the form binds the item,
 * type and company and opens the query. A process is picked through the global search and its
 * details are copied into the current row, then the user types the amount. Posting checks the
 * amount and sends the cached change to the database straight away, and deleting a row does the
 * same. Leaving the form posts a row that is still being edited.
 */
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Processos.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The item's rows of one type whose process belongs to the company's head:
// the company of which it is a branch (not an affiliate), else itself.
const char16_t SQLItemProcesso[] =
    u"SELECT P.ID_ITEM_ENTRADA_PROCESSO, P.SEQUENCIAL_ITEM_ENTRADA, P.TIPO, P.ID_REINF_PROCESSO_SUSPENSAO,\n"
    u"       P.VALOR, R.NUMERO_PROCESSO, R.CODIGO_TIPO_PROCESSO, TP.DESCRICAO DESCRICAO_TIPO_PROCESSO,\n"
    u"       A.CODIGO_SUSPENSAO, A.CODIGO_INDICATIVO_SUSPENSAO,\n"
    u"       I.DESCRICAO DESCRICAO_INDICATIVO_SUSPENSAO, A.DATA_DECISAO\n"
    u"  FROM KORDA_MAT.ITEM_ENTRADA_PROCESSO P\n"
    u"  JOIN KORDA_FIS.REINF_PROCESSO_SUSPENSAO A\n"
    u"    ON A.ID_REINF_PROCESSO_SUSPENSAO = P.ID_REINF_PROCESSO_SUSPENSAO\n"
    u"  JOIN KORDA_FIS.REINF_PROCESSO R ON R.ID_REINF_PROCESSO = A.ID_REINF_PROCESSO\n"
    u"  LEFT JOIN KORDA_FIS.V_REINF_INDICATIVO_SUSPENSAO I ON I.CODIGO = A.CODIGO_INDICATIVO_SUSPENSAO\n"
    u"  LEFT JOIN KORDA_FIS.V_REINF_TIPO_PROCESSO TP ON TP.CODIGO = R.CODIGO_TIPO_PROCESSO\n"
    u" WHERE P.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada AND P.TIPO = :tipo\n"
    u"   AND R.CODIGO_EMPRESA = NVL((SELECT MIN(F.CODIGO_EMPRESA) FROM KORDA_FIS.FILIAL F\n"
    u"                                WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa\n"
    u"                                  AND NVL(F.COLIGADA, 0) = 0), :codigo_empresa)\n"
    u" ORDER BY P.ID_ITEM_ENTRADA_PROCESSO";

// The list offered by the search. Its ID column must stay the suspension's key, because
// EscolheProcesso takes the result as ID_REINF_PROCESSO_SUSPENSAO. The left join keeps suspensions
// without a matching indicator, and DECODE gives null for a type other than 1 or 2.
const char16_t SQLSuspensoes[] =
    u"SELECT A.ID_REINF_PROCESSO_SUSPENSAO \"ID\", R.NUMERO_PROCESSO \"Numero Processo\",\n"
    u"       I.DESCRICAO \"Indicativo Suspensão\",\n"
    u"       DECODE(R.CODIGO_TIPO_PROCESSO, 1, 'Administrativo', 2, 'Judicial') \"Tipo Processo\",\n"
    u"       R.INICIO_VALIDADE \"Inicio Validade\", R.FIM_VALIDADE \"Fim Validade\"\n"
    u"  FROM KORDA_FIS.REINF_PROCESSO R\n"
    u"  JOIN KORDA_FIS.REINF_PROCESSO_SUSPENSAO A ON A.ID_REINF_PROCESSO = R.ID_REINF_PROCESSO\n"
    u"  LEFT JOIN KORDA_FIS.V_REINF_INDICATIVO_SUSPENSAO I ON I.CODIGO = A.CODIGO_INDICATIVO_SUSPENSAO";

} // namespace

// Only stores the keys and builds the query, grid and buttons. The rows are read in FormShow.
TF_Nota_Entrada_Detalhe_Item_Processos::TF_Nota_Entrada_Detalhe_Item_Processos(
    QWidget* AOwner, double pCodigoEmpresa, const QString& pTipo, const rtl::Variant& pSequencialItemEntrada)
    : TF_Single_Form5(AOwner)
    , FSequencialItemEntrada(pSequencialItemEntrada)
    , FCodigoEmpresa(pCodigoEmpresa)
    , FTipo(pTipo)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Item_Processos"_s);
    setWindowTitle(u"Valores não retidos por Processos Administrativos/Judiciais"_s);
    qryItemProcesso.Name = u"qryItemProcesso"_s;
    qryItemProcesso.SetDatabase(&DataModule_Library->Database1);
    qryItemProcesso.SQL.SetText(QString::fromUtf16(SQLItemProcesso));
    // The query joins several tables, so its rows are written through the statements of
    // updItemProcesso; edits wait in the cache until ApplyUpdates.
    qryItemProcesso.SetCachedUpdates(true);
    // Writes only the columns of ITEM_ENTRADA_PROCESSO. The joined process columns in the row are
    // there for display and are not stored.
    updItemProcesso.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.ITEM_ENTRADA_PROCESSO (VALOR, ID_ITEM_ENTRADA_PROCESSO,\n"
        u"  ID_REINF_PROCESSO_SUSPENSAO, TIPO, SEQUENCIAL_ITEM_ENTRADA)\n"
        u"VALUES (:VALOR, :ID_ITEM_ENTRADA_PROCESSO, :ID_REINF_PROCESSO_SUSPENSAO, :TIPO,\n"
        u"  :SEQUENCIAL_ITEM_ENTRADA)"_s);
    // OLD_ binds the key as it was read, so the row is found by its stored identity. The delete
    // below works the same way.
    updItemProcesso.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.ITEM_ENTRADA_PROCESSO SET VALOR = :VALOR,\n"
        u"  ID_REINF_PROCESSO_SUSPENSAO = :ID_REINF_PROCESSO_SUSPENSAO, TIPO = :TIPO,\n"
        u"  SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA\n"
        u" WHERE ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO"_s);
    updItemProcesso.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.ITEM_ENTRADA_PROCESSO WHERE ID_ITEM_ENTRADA_PROCESSO = "
        u":OLD_ID_ITEM_ENTRADA_PROCESSO"_s);
    qryItemProcesso.SetUpdateObject(&updItemProcesso);
    qryItemProcesso.AfterInsert = [this](db::Dataset& d) { qryItemProcessoAfterInsert(d); };
    qryItemProcesso.BeforePost = [this](db::Dataset& d) { qryItemProcessoBeforePost(d); };
    qryItemProcesso.AfterPost = [this](db::Dataset& d) { qryItemProcessoAfterPost(d); };
    // A delete shares the handler of a post: both leave a cached change that has to be sent to the
    // database.
    qryItemProcesso.AfterDelete = [this](db::Dataset& d) { qryItemProcessoAfterPost(d); };
    dsItemProcesso.SetDataSet(&qryItemProcesso);

    auto* coluna = new QVBoxLayout(Panel_Client);
    grdProcessosItemEntrada = ui::create<ui::DataGrid>(Panel_Client, u"grdProcessosItemEntrada"_s);
    grdProcessosItemEntrada->setDataSource(&dsItemProcesso);
    ui::GridColumn processo;
    processo.FieldName = u"NUMERO_PROCESSO"_s;
    processo.Caption = u"Processo"_s;
    // The process number is read only but carries a button, so it changes only through the search,
    // together with the other process columns.
    processo.Kind = ui::ColumnKind::Button;
    processo.ReadOnly = true;
    grdProcessosItemEntrada->addColumn(processo);
    // These columns are derived from the chosen process, hence read only. VALOR, added after them,
    // is the one the user types.
    for (const auto& [campo, titulo] : {std::pair{u"DESCRICAO_TIPO_PROCESSO", u"Tipo"},
                                        {u"CODIGO_INDICATIVO_SUSPENSAO", u"Código Indicativo"},
                                        {u"DESCRICAO_INDICATIVO_SUSPENSAO", u"Indicativo de Suspensão"},
                                        {u"DATA_DECISAO", u"Data Decisão"}}) {
        ui::GridColumn c;
        c.FieldName = QString::fromUtf16(campo);
        c.Caption = QString::fromUtf16(titulo);
        c.ReadOnly = true;
        grdProcessosItemEntrada->addColumn(c);
    }
    ui::GridColumn valor;
    valor.FieldName = u"VALOR"_s;
    valor.Caption = u"Valor Retido"_s;
    valor.DisplayFormat = u"R$ ,0.00"_s;
    valor.Footer = ui::FooterKind::Sum;
    valor.FooterFormat = u"R$ ,0.00"_s;
    grdProcessosItemEntrada->addColumn(valor);
    grdProcessosItemEntrada->setFooterVisible(true);
    grdProcessosItemEntrada->OnButtonClick = [this](ui::DataGrid*, int, int) {
        ui::guard([this] { EscolheProcesso(); });
    };
    coluna->addWidget(grdProcessosItemEntrada, 1);
    auto* barra = new QWidget(Panel_Client);
    auto* linha = new QHBoxLayout(barra);
    b_add_obj_custo_empenho = ui::create<QToolButton>(barra, u"b_add_obj_custo_empenho"_s);
    b_add_obj_custo_empenho->setText(u"Adiciona"_s);
    b_exc_obj_custo_empenho = ui::create<QToolButton>(barra, u"b_exc_obj_custo_empenho"_s);
    b_exc_obj_custo_empenho->setText(u"Exclui   "_s);
    linha->addWidget(b_add_obj_custo_empenho);
    linha->addWidget(b_exc_obj_custo_empenho);
    linha->addStretch(1);
    coluna->addWidget(barra);
    connect(b_add_obj_custo_empenho, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_add_obj_custo_empenhoClick(); }); });
    connect(b_exc_obj_custo_empenho, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_exc_obj_custo_empenhoClick(); }); });
    OnShow = [this](QObject* s) { FormShow(s); };
    resize(800, 350);
}

TF_Nota_Entrada_Detalhe_Item_Processos::~TF_Nota_Entrada_Detalhe_Item_Processos()
{
    // The data source and query are members of this class and are destroyed before the base class
    // lets go of its child widgets. Detaching the grid first keeps it from reaching a data source
    // that is gone.
    grdProcessosItemEntrada->setDataSource(nullptr);
}

void TF_Nota_Entrada_Detalhe_Item_Processos::FormShow(QObject*)
{
    // Closed first so that a second show reads the rows again with the parameters set below.
    qryItemProcesso.Close();
    qryItemProcesso.ParamByName(u"sequencial_item_entrada"_s).SetValue(FSequencialItemEntrada);
    qryItemProcesso.ParamByName(u"tipo"_s).SetAsString(FTipo);
    // Fills both places where the SQL names the company. For company 5 with a non-affiliate FILIAL
    // row under company 1, the processes of 1 are listed; without such a row MIN gives null and
    // NVL falls back to 5.
    qryItemProcesso.ParamByName(u"codigo_empresa"_s).SetAsFloat(FCodigoEmpresa);
    qryItemProcesso.Open();
    qryItemProcesso.FieldByName(u"NUMERO_PROCESSO"_s).EditMask = u"9999999\\.99\\.9999\\.9\\.99\\.9999;0;_"_s;
}

// Adds VALOR by walking the query itself, so rows of 100.00 and 250.50 give 350.50. The walk moves
// the current row and leaves it at the end.
double TF_Nota_Entrada_Detalhe_Item_Processos::valorTotalDosProcessos()
{
    double total = 0;
    // Before the query is open, the total is 0.
    if (!qryItemProcesso.Active())
        return total;
    qryItemProcesso.First();
    while (!qryItemProcesso.Eof()) {
        total += qryItemProcesso.FieldByName(u"VALOR"_s).AsFloat();
        qryItemProcesso.Next();
    }
    return total;
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterInsert(db::Dataset& d)
{
    // The key is assigned as soon as the row is appended, so the INSERT already has it, and so
    // does a later UPDATE or DELETE of the same row.
    d.FieldByName(u"ID_ITEM_ENTRADA_PROCESSO"_s)
        .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_ITEM_ENTRADA_PROCESSO"_s));
    // Item and type come from the constructor, not from the user; they tie the row to the filter
    // that FormShow uses to read it back.
    d.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(FSequencialItemEntrada);
    d.FieldByName(u"TIPO"_s).SetAsString(FTipo);
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoBeforePost(db::Dataset& d)
{
    // Once a process is chosen the amount must be above zero: 0 and -10 are refused, 0.01 passes.
    if (!d.FieldByName(u"NUMERO_PROCESSO"_s).IsNull() && d.FieldByName(u"VALOR"_s).AsFloat() <= 0) {
        ui::MessageDlg(u"O valor retido não foi informado"_s, ui::mtError, ui::mbOK);
        // Without this the post would carry on after the message and the row would be stored.
        rtl::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterPost(db::Dataset&)
{
    DataModule_Library->Database1.ApplyUpdates({&qryItemProcesso});
}

void TF_Nota_Entrada_Detalhe_Item_Processos::b_add_obj_custo_empenhoClick()
{
    // Settles a row still being edited before a new one is appended.
    qryItemProcesso.CheckBrowseMode();
    qryItemProcesso.Append();
    // The new row is appended before the search opens, and EscolheProcesso drops it again if
    // nothing is chosen.
    EscolheProcesso();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::EscolheProcesso()
{
    // Uses the shared search form when there is one, else a temporary one that proprio destroys on
    // leaving this method.
    std::unique_ptr<TF_PesquisaGlobal5> proprio;
    TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal5>();
        pesquisa = proprio.get();
    }
    const rtl::Variant id =
        pesquisa->Open(QString::fromUtf16(SQLSuspensoes), 1, 2, 1, pgWordSearch, QString());
    db::Query& d = qryItemProcesso;
    // Nothing chosen: an appended row vanishes and a row in edit goes back to its former values,
    // including an amount just typed. A row that was only being browsed is untouched.
    if (rtl::VarIsNull(id)) {
        if (d.State() == db::DataSetState::Insert || d.State() == db::DataSetState::Edit)
            d.Cancel();
        return;
    }
    db::Query s(&DataModule_Library->Database1);
    s.SQL.SetText(
        u"SELECT R.NUMERO_PROCESSO, DECODE(R.CODIGO_TIPO_PROCESSO, 1, 'Administrativo', 2, 'Judicial')\n"
        u"       DESCRICAO_TIPO_PROCESSO, A.CODIGO_SUSPENSAO, A.CODIGO_INDICATIVO_SUSPENSAO,\n"
        u"       I.DESCRICAO DESCRICAO_INDICATIVO_SUSPENSAO, A.DATA_DECISAO\n"
        u"  FROM KORDA_FIS.REINF_PROCESSO_SUSPENSAO A\n"
        u"  JOIN KORDA_FIS.REINF_PROCESSO R ON R.ID_REINF_PROCESSO = A.ID_REINF_PROCESSO\n"
        u"  LEFT JOIN KORDA_FIS.V_REINF_INDICATIVO_SUSPENSAO I\n"
        u"    ON I.CODIGO = A.CODIGO_INDICATIVO_SUSPENSAO\n"
        u" WHERE A.ID_REINF_PROCESSO_SUSPENSAO = :ID"_s);
    s.ParamByName(u"ID"_s).SetValue(id);
    s.Open();
    // The grid's button can be pressed on a row that is only being browsed, which must enter edit
    // before its fields are set. A row from Append is already in insert state.
    if (d.State() != db::DataSetState::Insert && d.State() != db::DataSetState::Edit)
        d.Edit();
    // This key is what gets stored; the fields copied below only let the grid show the process
    // before the query is read again. The row is not posted here, since the amount is still to be
    // typed.
    d.FieldByName(u"ID_REINF_PROCESSO_SUSPENSAO"_s).SetValue(id);
    for (const char16_t* campo :
         {u"NUMERO_PROCESSO", u"DESCRICAO_TIPO_PROCESSO", u"CODIGO_SUSPENSAO", u"CODIGO_INDICATIVO_SUSPENSAO",
          u"DESCRICAO_INDICATIVO_SUSPENSAO", u"DATA_DECISAO"})
        d.FieldByName(QString::fromUtf16(campo)).SetValue(s.FieldByName(QString::fromUtf16(campo)).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Processos::b_exc_obj_custo_empenhoClick()
{
    if (qryItemProcesso.IsEmpty())
        return;
    // Takes effect in the database at once through AfterDelete, with no question asked here.
    qryItemProcesso.Delete();
    grdProcessosItemEntrada->setFocus();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::B_SairClick(QObject* Sender)
{
    // Saves what was typed without a separate confirmation. An inserted row that was not modified
    // is not posted. If BeforePost aborts over the amount, the line that leaves the form is not
    // reached.
    if (qryItemProcesso.State() == db::DataSetState::Edit ||
        (qryItemProcesso.State() == db::DataSetState::Insert && qryItemProcesso.Modified()))
        qryItemProcesso.Post();
    TF_Single_Form5::B_SairClick(Sender);
}
