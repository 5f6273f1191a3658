/*
 * Shows the advance titles held by the engine's query and adds the selected ones to the engine's
 * titles table. FormShow prepares the grid each time the window appears. The button turns the
 * selected grid rows into record numbers, and AdicionaSelecionados checks them and hands them to
 * the engine one by one. The form and the engine share one query cursor, so a method that walks
 * the rows moves the current record for both. The caller sets rVALOR_TOTAL before anything is
 * added, because it is both the limit for the sum and a value passed to the engine.
 */
#include "module/xml_import/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include "module/framework/C_EntryGrid2.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"

#include <QGridLayout>
#include <QTableView>
#include <QToolButton>

namespace {

// The field name is plain text read as UTF-8, while the title is UTF-16 so that accented captions
// survive the conversion to QString.
struct ColunaAdiantamento {
    const char* campo;
    const char16_t* titulo;
};
// The order here is the column order on screen. Each field name must exist in the advance query,
// since sorting by title click passes it on; FormShow looks up OC by the same name.
constexpr ColunaAdiantamento kColunasAdiantamento[] = {
    {"CODIGO_EMPRESA", u"Empresa"},
    {"DATA_EMISSAO", u"Data Emissão"},
    {"NUMERO_TITULO", u"Número Título"},
    {"OC", u"Ordem Compra"},
    {"DESCRICAO_ORIGEM", u"Origem"},
    {"DATA_VENCIMENTO", u"Vencimento"},
    {"VALOR", u"Valor Título"},
    {"VALOR_ABERTO", u"Valor Aberto"},
    {"RESSARCIMENTO_ABERTO", u"Ressarcimento em Aberto"},
    {"DATA_BAIXA", u"Data Liquidação"},
    {"CODIGO_FORNECEDOR", u"Fornecedor"},
    {"RAZAO_SOCIAL_FORNECEDOR", u"Razão Social"},
};

} // namespace

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(
    TDeParaMotor& motor, QWidget* AOwner)
    : TF_Single_Form(AOwner)
    , Motor(motor)
    , DS_Titulo_Adiantamento(&motor.Q_Titulo_Adiantamento())
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3"));
    setWindowTitle(QStringLiteral("Titulo Adiantamento"));
    btnAdicionaVencimento = AdicionaBotao(ToolBar1, QStringLiteral("btnAdicionaVencimento"),
                                          QStringLiteral("Adiciona no Vencimento"),
                                          QStringLiteral("Adiciona no Vencimento"), 150, 26, B_Sair);
    auto* grade = new QGridLayout(Panel_Client);
    DBGrid1 = new ui::DataGrid(Panel_Client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    for (const ColunaAdiantamento& c : kColunasAdiantamento)
        DBGrid1->addColumn(QString::fromUtf8(c.campo), QString::fromUtf16(c.titulo));
    DBGrid1->setMultiSelect(true);
    DBGrid1->setDataSource(&DS_Titulo_Adiantamento);
    DBGrid1->OnTitleClick = [this](ui::DataGrid*, int coluna) { DBGrid1TitleClick(coluna); };
    grade->addWidget(DBGrid1, 0, 0);
    resize(900, 400);
    LigaClique(btnAdicionaVencimento,
               ui::method(this, &TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::btnAdicionaVencimentoClick));
    OnShow = ui::method(this, &TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::FormShow);
}

// The grid goes before the data source it shows.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3()
{
    // Members are destroyed before the base class deletes its child widgets, so without this the
    // grid would still point to a data source that is gone.
    DBGrid1->setDataSource(nullptr);
}

// Shows the purchase order column only if at least one row has a non-blank OC. The scan stops once
// it finds one, but Next has already run by then, so the cursor must be put back on the first row
// afterwards.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::FormShow(QObject*)
{
    db::Query& q = Motor.Q_Titulo_Adiantamento();
    bool comOrdem = false;
    for (q.First(); !q.Eof() && !comOrdem; q.Next())
        comOrdem = !q.FieldByName(QStringLiteral("OC")).AsString().trimmed().isEmpty();
    if (ui::GridColumn* oc = DBGrid1->ColumnByFieldName(QStringLiteral("OC")))
        oc->Visible = comOrdem;
    DBGrid1->applyColumns();
    q.First();
    ui::fitToScreen(this);
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::DBGrid1TitleClick(int Coluna)
{
    OrdenaGridPorColuna(Motor.Q_Titulo_Adiantamento(), DBGrid1->Columns(Coluna).FieldName);
}

// Adds up VALOR_ABERTO by moving the shared cursor to each 1-based row, then returns to the
// bookmarked record. Rows 1 and 3 with 100 and 50 open give 150; an empty list gives 0.
double
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::SomaValorAbertoSelecionados(const std::vector<int>& Linhas)
{
    db::Query& q = Motor.Q_Titulo_Adiantamento();
    const db::Bookmark marca = q.GetBookmark();
    double soma = 0;
    for (int linha : Linhas) {
        q.SetRecNo(linha);
        soma += q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat();
    }
    if (q.BookmarkValid(marca))
        q.GotoBookmark(marca);
    return soma;
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::btnAdicionaVencimentoClick(QObject*)
{
    std::vector<int> linhas;
    // Grid rows count from 0 and record numbers from 1, so grid row 0 becomes record 1. With no
    // rows the list stays empty and the next method shows its message.
    if (DBGrid1->model()->rowCount() > 0)
        for (int linha : DBGrid1->SelectedRows())
            linhas.push_back(linha + 1);
    AdicionaSelecionados(linhas);
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::AdicionaSelecionados(const std::vector<int>& Linhas)
{
    if (Linhas.empty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"), ui::mtError,
                       ui::mbOK);
        DBGrid1->view()->setFocus();
        rtl::Abort();
    }
    // The limit applies only to a selection of two or more. With a total of 1000, two advances of
    // 600 are refused at 1200, a sum of exactly 1000 passes, and a single one of 1500 passes too.
    if (Linhas.size() > 1 && SomaValorAbertoSelecionados(Linhas) > rVALOR_TOTAL) {
        ui::MessageDlg(
            QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é "
                           "superior ao valor total da nota!"),
            ui::mtWarning, ui::mbOK);
        DBGrid1->view()->setFocus();
        rtl::Abort();
    }
    LimpaClausulaIn(1);
    db::Query& q = Motor.Q_Titulo_Adiantamento();
    db::MemDataset& titulos = Motor.RxMTitulos;
    for (int linha : Linhas) {
        q.SetRecNo(linha);
        const rtl::Variant titulo = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
        // A title already in the engine's table is skipped, so selecting it again does not add it
        // twice.
        if (titulos.Locate(QStringLiteral("SequencialTitulo"), {titulo}))
            continue;
        // An advance without a settlement date ends the whole run. The title number is read before
        // the engine call below, while the cursor is still on this row.
        if (q.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull()) {
            const QString numero = q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
            ui::MessageDlg(
                QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (") +
                    numero + QStringLiteral(") para poder inclui-lo nos Vencimentos desta Nota!"),
                ui::mtError, ui::mbOK);
            Motor.AbreTituloAdiantamento();
            rtl::Abort();
        }
        Motor.AdicionaTituloAdiantamento(rVALOR_TOTAL,
                                         q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat(),
                                         q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString());
        InsereClausulaIn(1, titulo);
    }
    Motor.AbreTituloAdiantamento();
}
