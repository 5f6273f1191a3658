/*
 * Checks an invoice for divergences, shows them on the editor's conference pages and writes them
 * off. Verifica_Divergencia has the database validate the invoice, counts the open divergences by
 * type and sets the status from the counts; b_baixarClick checks permission, asks for a
 * justification and closes the invoice through RegistraBaixa. The editor's MainTable, the invoice
 * record, is the state they share. The queries start without a database, so LigaNota has to run
 * before one is opened, and small BeforeOpen and AfterOpen handlers fill parameters, set formats
 * and expand rows.
 */
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"

#include "module/framework/U_Login_Confirmacao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Workflow.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <tuple>

// The section's constructor creates this dialog when the pointer is null, and its destructor
// deletes it and sets the pointer back to null. MostraDivergencias uses it without a test, so it
// is valid only while a section lives.
TF_Consulta_Divergencia_Detalhe_Novo* F_Consulta_Divergencia_Detalhe_Novo = nullptr;

namespace {

// With CONSOLE at 0 every divergence of the invoice is listed; with another value those already
// tied to an occurrence item drop out. SITUACAO here is derived from the invoice, not from the
// divergence: statuses F, C and R become 'R' and everything else, null included, becomes 'P', so
// an invoice in status V gives 'P'. The raw status stays available as SITUACAO_NOTA.
const QString SqlCompra = QStringLiteral(
    "SELECT D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO, D.ID_NOTA_ENTRADA_DIVERGENCIA,\n"
    "       DECODE(N.SITUACAO, 'F', 'R', 'C', 'R', 'R', 'R', 'P') SITUACAO, N.SITUACAO SITUACAO_NOTA\n"
    "  FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA D, KORDA_MAT.NOTA_ENTRADA N\n"
    " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND (:CONSOLE = 0 OR NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM I\n"
    "        WHERE I.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA))\n"
    " ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA");

// The dialog's list is narrower than SqlCompra: it goes by the divergence's own status and leaves
// out resolved ones, and it drops those tied to an occurrence item whatever the console setting.
// NVL is needed because in Oracle a null compared with 'R' is never true, and rows without a
// status would vanish.
const QString SqlCompraDialogo =
    QStringLiteral("SELECT D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO\n"
                   "  FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA D\n"
                   " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                   "   AND NVL(D.SITUACAO, 'P') <> 'R'\n"
                   "   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM I\n"
                   "        WHERE I.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA)\n"
                   " ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA");

// The inner join keeps just the divergences that have an occurrence item. The occurrence itself is
// joined from the left, so an item whose occurrence is not found still appears, as "Pendente", and
// NVL lets it pass the test that removes resolved occurrences.
const QString SqlDivergenciaCompra = QStringLiteral(
    "SELECT D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO, D.ID_NOTA_ENTRADA_DIVERGENCIA,\n"
    "       O.ID_NOTA_ENTRADA_OCORRENCIA,\n"
    "       DECODE(O.SITUACAO, 'A', 'Aguardando Aprovação', 'R', 'Resolvida', 'Pendente') "
    "SITUACAO_OCORRENCIA\n"
    "  FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA D\n"
    "  JOIN KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM I ON I.ID_NOTA_ENTRADA_DIVERGENCIA = "
    "D.ID_NOTA_ENTRADA_DIVERGENCIA\n"
    "  LEFT JOIN KORDA_MAT.NOTA_ENTRADA_OCORRENCIA O ON O.ID_NOTA_ENTRADA_OCORRENCIA = "
    "I.ID_NOTA_ENTRADA_OCORRENCIA\n"
    " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND NVL(O.SITUACAO, 'P') <> 'R'\n"
    " ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA");

// The 'R' in the WHERE is the status of the occurrence, while the SITUACAO shown is that of each
// item, so an item of a resolved occurrence can be listed as approved or rejected. An item without
// an occurrence type stays in the list through the left join, with both NECESSITA flags at 0.
const QString SqlItensOcorrencias = QStringLiteral(
    "SELECT I.ID_NOTA_ENTRADA_OCORRENCIA, D.DESCRICAO,\n"
    "       DECODE(I.TIPO_DIVERGENCIA, 'NO', 'Nota Entrada x Ordem Compra', 'NF', 'Nota Entrada x Físico')\n"
    "         TIPO_DIVERGENCIA,\n"
    "       DECODE(I.SITUACAO, 'N', 'Aguardando Aprovação', 'A', 'Aprovada', 'R', 'Reprovada', 'Pendente')\n"
    "         SITUACAO,\n"
    "       OC.DESCRICAO OCORRENCIA, NVL(OC.NECESSITA_JUSTIFICATIVA, 0) NECESSITA_JUSTIFICATIVA,\n"
    "       NVL(OC.NECESSITA_APROVACAO, 0) NECESSITA_APROVACAO, OC.OPERACAO\n"
    "  FROM KORDA_MAT.NOTA_ENTRADA_OCORRENCIA O\n"
    "  JOIN KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM I ON I.ID_NOTA_ENTRADA_OCORRENCIA = "
    "O.ID_NOTA_ENTRADA_OCORRENCIA\n"
    "  JOIN KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA D ON D.ID_NOTA_ENTRADA_DIVERGENCIA = "
    "I.ID_NOTA_ENTRADA_DIVERGENCIA\n"
    "  LEFT JOIN KORDA_MAT.OCORRENCIAS_COMPRAS OC ON OC.ID_OCORRENCIAS_COMPRAS = I.ID_OCORRENCIAS_COMPRAS\n"
    " WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND O.SITUACAO = 'R'\n"
    " ORDER BY I.ID_NOTA_ENTRADA_OCORRENCIA");

// The rows come from a package function, and T.* passes its columns on, so the fields that the
// grid, its styles and the memo read by name must be delivered by that function. TOLERANCIA_DESC
// is text for display: a tolerance of 5.5 becomes "5,50%", padded on the left to nine characters.
const QString SqlRecepcaoFisica = QStringLiteral(
    "SELECT T.*, SUBSTR(T.CODIGO_MATERIAL || ' - ' || T.DESCRICAO_MATERIAL, 1, 255) PRODUTO,\n"
    "       LPAD(REPLACE(TO_CHAR(T.TOLERANCIA, '990.00'), '.', ',') || '%', 9) TOLERANCIA_DESC\n"
    "  FROM TABLE(KORDA_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) T\n"
    " ORDER BY T.CODIGO_MATERIAL");

// Detail rows per material: invoiced and received quantities and weights
// (weights only for "KG"). Composite products, re-invoicing, returns,
// complements and stock adjustments are not kept by this database.
const QString SqlRecepcaoFisicaDet = QStringLiteral(
    "SELECT X.CODIGO_MATERIAL, X.CODIGO_MATERIAL CODIGO_MATERIAL_PAI, M.NOME DESCRICAO_MATERIAL,\n"
    "       SUM(X.QTDE_NOTA) QTDE_NOTA, SUM(X.QTDE_RECEPCAO) QTDE_RECEPCAO,\n"
    "       DECODE(UPPER(M.CODIGO_UNIDADE_MEDIDA), 'KG', SUM(X.QTDE_NOTA), 0) PESO_NOTA,\n"
    "       DECODE(UPPER(M.CODIGO_UNIDADE_MEDIDA), 'KG', SUM(X.PESO_RECEPCAO), 0) PESO_RECEPCAO,\n"
    "       0 QTDE_REFATURAMENTO, 0 PESO_REFATURAMENTO, 0 QTDE_DEVOLUCAO, 0 PESO_DEVOLUCAO,\n"
    "       0 QTDE_COMPLEMENTO, 0 PESO_COMPLEMENTO, 0 QTDE_AJUSTE_ENTRADA, 0 QTDE_AJUSTE_SAIDA\n"
    "  FROM (SELECT I.CODIGO_MATERIAL, NVL(I.QUANTIDADE, 0) QTDE_NOTA, 0 QTDE_RECEPCAO, 0 PESO_RECEPCAO\n"
    "          FROM KORDA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :P_SEQUENCIAL_NOTA\n"
    "        UNION ALL\n"
    "        SELECT RI.CODIGO_MATERIAL, 0, NVL(RI.QUANTIDADE, 0), NVL(RI.PESO, 0)\n"
    "          FROM KORDA_VEN.RECEPCAO_PRODUTO_ITEM RI\n"
    "          JOIN KORDA_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = RI.ID_RECEPCAO_PRODUTO\n"
    "          JOIN KORDA_MAT.NOTA_ENTRADA N ON N.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "               AND N.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND NVL(N.SERIE, ' ') = NVL(R.SERIE, ' ')\n"
    "         WHERE N.SEQUENCIAL_NOTA_ENTRADA = :P_SEQUENCIAL_NOTA2 AND NVL(R.TIPO_DOCUMENTO, 'N') = 'N') X\n"
    "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = X.CODIGO_MATERIAL\n"
    " GROUP BY X.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA\n"
    " ORDER BY X.CODIGO_MATERIAL");

// Only sets the query up; it opens nothing, so the database may still be null here.
void Prepara(db::Query& q, db::Database* banco, const char* nome, const QString& sql)
{
    q.SetDatabase(banco);
    q.Name = QString::fromUtf8(nome);
    q.SQL.SetText(sql);
}

// Changes how the values are displayed, not the values. A name the dataset does not have is passed
// over, so a misspelt field shows up as a missing format and not as an error.
void FormataCampos(db::Dataset& d, std::initializer_list<const char*> campos, const QString& formato)
{
    for (const char* c : campos)
        if (db::Field* f = d.FindField(QString::fromUtf8(c)))
            f->DisplayFormat = formato;
}

// The columns appear in the order of the list. The reception grid's bands count on that order by
// position, so a column put into the middle of its list shifts them.
ui::DataGrid* CriaGrade(QWidget* pai, const char* nome, db::DataSource& fonte,
                        std::initializer_list<std::pair<const char*, const char*>> colunas)
{
    auto* grade = ui::create<ui::DataGrid>(pai, QString::fromUtf8(nome));
    for (const auto& [campo, titulo] : colunas)
        grade->addColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo));
    grade->setDataSource(&fonte);
    return grade;
}

// The grid of a section's controls on one of the editor's pages: a panel of
// that name added to the page's own layout.
QGridLayout* GradeNaPagina(QWidget* pagina, const char* nome)
{
    auto* painel = ui::create<QWidget>(pagina, QString::fromUtf8(nome));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    // A Qt widget has one layout, so a page that already has one gets the panel added to it, and
    // only a page without any receives a new vertical layout.
    if (QLayout* layout = pagina->layout())
        layout->addWidget(painel);
    else
        (new QVBoxLayout(pagina))->addWidget(painel);
    return grade;
}

// Finds a panel made by GradeNaPagina again by its object name, so both calls must use the same
// name. The result is null when the page is null or its panel was never built, and the caller has
// to test for that.
QGridLayout* GradeDoPainel(QWidget* pagina, const char* nome)
{
    auto* painel = pagina ? pagina->findChild<QWidget*>(QString::fromUtf8(nome)) : nullptr;
    return painel ? qobject_cast<QGridLayout*>(painel->layout()) : nullptr;
}

} // namespace

namespace divergencia {

// The selection colours win over the type. On other rows type "O" is red and any other type black;
// the type is trimmed first so that padding from the database does not defeat the comparison.
void EstiloLinhaConferencia(const QString& Tipo, bool Selecionada, ui::CellStyle& Estilo)
{
    if (Selecionada) {
        Estilo.Color = CorSelecao;
        Estilo.FontColor = ui::clWhite;
        return;
    }
    Estilo.FontColor = Tipo.trimmed() == u"O" ? ui::clRed : ui::clBlack;
}

void EstiloDiferencaPeso(double Diferenca, bool Selecionada, ui::CellStyle& Estilo)
{
    // Cleared before the early return so that a selected row is not bold even when its difference
    // is negative.
    Estilo.Bold = false;
    if (Selecionada) {
        Estilo.Color = CorSelecao;
        Estilo.FontColor = ui::clWhite;
        return;
    }
    // The sign is judged after rounding to a whole number, so small shortages do not stand out:
    // -0.5 rounds to 0 and stays black, -0.6 rounds to -1 and turns red and bold.
    const bool negativa = rtl::RoundTiesToEven(Diferenca, 0) < 0;
    Estilo.FontColor = negativa ? ui::clRed : ui::clBlack;
    Estilo.Bold = negativa;
}

} // namespace divergencia

// ---------------------------------------------------------------- dialogs

TF_Consulta_Divergencia_Baixar::TF_Consulta_Divergencia_Baixar(QWidget* AOwner)
    : TFilter(AOwner)
{
    setObjectName(QStringLiteral("F_Consulta_Divergencia_Baixar"));
    setWindowTitle(QStringLiteral("Informe uma Justificativa..."));
    auto* grade = new QGridLayout(Panel_Client);
    Memo1 = ui::create<QPlainTextEdit>(Panel_Client, QStringLiteral("Memo1"));
    grade->addWidget(Memo1, 0, 0);
    // At most 250 characters, as the stored column of the justification allows on the server.
    QObject::connect(Memo1, &QPlainTextEdit::textChanged, Memo1, [this] {
        const QString texto = Memo1->toPlainText();
        // A text of 260 characters is cut to its first 250. Setting the text fires textChanged
        // once more, but then the length is 250, the test fails and the handler does not go on
        // calling itself.
        if (texto.size() > 250) {
            Memo1->setPlainText(texto.left(250));
            // Replacing the whole text puts the cursor back at the start, so it is moved to the
            // end, where typing can go on.
            QTextCursor cursor = Memo1->textCursor();
            cursor.movePosition(QTextCursor::End);
            Memo1->setTextCursor(cursor);
        }
    });
    auto* menu = CriaMenuForm(this, QStringLiteral("PopupMenu1"));
    Cancela1 = AdicionaItemMenu(this, menu, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                QKeySequence(Qt::Key_Escape));
    Cancela1->setVisible(false);
    LigaClique(Cancela1, [this](QObject* s) { B_CancelaClick(s); });
}

void TF_Consulta_Divergencia_Baixar::B_OKClick(QObject* Sender)
{
    // A text of blanks alone counts as empty. Abort leaves the handler before mrOk is set, so the
    // caller does not take the dialog as confirmed and the user can go on typing.
    if (Memo1->toPlainText().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Justificativa inválida !"), ui::mtError, ui::mbOK);
        Memo1->setFocus();
        rtl::Abort();
    }
    setModalResult(ui::mrOk);
    TFilter::B_OKClick(Sender);
}

void TF_Consulta_Divergencia_Baixar::B_CancelaClick(QObject* Sender)
{
    setModalResult(ui::mrCancel);
    TFilter::B_CancelaClick(Sender);
}

TF_Consulta_Divergencia_Detalhe_Novo::TF_Consulta_Divergencia_Detalhe_Novo(QWidget* AOwner)
    : TF_Single_Form(AOwner)
    , DS_Compra(&Q_Compra)
{
    setObjectName(QStringLiteral("F_Consulta_Divergencia_Detalhe_Novo"));
    setWindowTitle(QStringLiteral("Detalhes Divergências"));
    // The query gets its database from MostraDivergencias, which also sets its parameter and opens
    // it before the dialog is shown.
    Q_Compra.Name = QStringLiteral("Q_Compra");
    Q_Compra.SQL.SetText(SqlCompraDialogo);
    auto* grade = new QGridLayout(Panel_Client);
    grdDivergencias = CriaGrade(
        Panel_Client, "grdDivergencias", DS_Compra,
        {{"TIPO", "Tipo"}, {"OCORRENCIA", "Ocorrência"}, {"VALOR_A", "Valor A"}, {"VALOR_B", "Valor B"}});
    grade->addWidget(grdDivergencias, 0, 0);
    grdDivergencias->model()->OnCellStyle = [this](int row, int, ui::CellStyle& estilo) {
        const QString tipo = grdDivergencias->model()->valueAt(row, QStringLiteral("TIPO")).toString();
        divergencia::EstiloLinhaConferencia(tipo, row == grdDivergencias->model()->currentRow(), estilo);
    };
    OnShow = ui::method(this, &TF_Consulta_Divergencia_Detalhe_Novo::FormShow);
}

// The grid goes before the data source it shows.
TF_Consulta_Divergencia_Detalhe_Novo::~TF_Consulta_Divergencia_Detalhe_Novo()
{
    delete grdDivergencias;
}

void TF_Consulta_Divergencia_Detalhe_Novo::FormShow(QObject*)
{
    grdDivergencias->view()->setFocus();
}

// ---------------------------------------------------------------- section

TNota_Entrada_Divergencia::TNota_Entrada_Divergencia(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_Compra(&Q_Compra)
    , DS_DivergenciaCompra(&Q_DivergenciaCompra)
    , DS_ItensOcorencias(&Q_ItensOcorencias)
    , DS_RecepcaoFisica(&Q_DivergenciaRecepcaoFisica)
    , DS_RecepcaoFisicaDet(&Q_DivergenciaRecepcaoFisicaDet)
    , Editor(editor)
{
    setObjectName(QStringLiteral("Divergencia"));
    CriaConsultas();
    // Without the conference sheet or its page control no page is built and the section still
    // works for the check itself. That is why later methods test the grids, labels and buttons
    // before using them.
    if (Editor.TabSheetConferencia && Editor.pgcConferencia) {
        CriaPaginaNota();
        CriaPaginaCompra();
        CriaPaginaResolvida();
        // The sheet's own show runs before the page control's change, as the sheets' OnShow did.
        Editor.pgcConferencia->OnChange = [this](QObject*) {
            QWidget* ativa = Editor.pgcConferencia->activePage();
            if (ativa == Editor.tbsDivergenciaNota)
                tbsDivergenciaNotaShow();
            else if (ativa == Editor.tbsDivergenciaCompra)
                tbsDivergenciaCompraShow();
            pgcConferenciaChange();
        };
    }
    if (!F_Consulta_Divergencia_Detalhe_Novo)
        F_Consulta_Divergencia_Detalhe_Novo = new TF_Consulta_Divergencia_Detalhe_Novo();
    if (Editor.BaixarDivergencias1)
        LigaClique(Editor.BaixarDivergencias1, [this](QObject*) { b_baixarClick(); });
}

TNota_Entrada_Divergencia::~TNota_Entrada_Divergencia()
{
    // The grids and the memo live on the editor's pages; those still alive let go of this section's data
    // sources.
    for (const QPointer<ui::DataGrid>& g : m_grades)
        if (g) {
            g->setDataSource(nullptr);
            // The expanded rows are shown by a grid of their own, bound to a second data source of
            // this section, so it has to be released as well.
            if (g->detailGrid())
                g->detailGrid()->setDataSource(nullptr);
        }
    if (m_justificativa)
        m_justificativa->setDataSource(nullptr);
    delete F_Consulta_Divergencia_Detalhe_Novo;
    F_Consulta_Divergencia_Detalhe_Novo = nullptr;
}

void TNota_Entrada_Divergencia::CriaConsultas()
{
    db::Database* banco = nullptr; // the invoice's, once the editor has one (LigaNota)
    Prepara(Q_Compra, banco, "Q_Compra", SqlCompra);
    Prepara(Q_DivergenciaCompra, banco, "Q_DivergenciaCompra", SqlDivergenciaCompra);
    Prepara(Q_ItensOcorencias, banco, "Q_ItensOcorencias", SqlItensOcorrencias);
    Prepara(Q_DivergenciaRecepcaoFisica, banco, "Q_DivergenciaRecepcaoFisica", SqlRecepcaoFisica);
    Prepara(Q_DivergenciaRecepcaoFisicaDet, banco, "Q_DivergenciaRecepcaoFisicaDet", SqlRecepcaoFisicaDet);
    // Holds only the divergences of type 'RF', whose presence can stop a write-off in
    // VerificaRecepcaoFisica.
    Prepara(Q_Divergencias, banco, "Q_Divergencias",
            QStringLiteral(
                "SELECT ID_NOTA_ENTRADA_DIVERGENCIA, DESCRICAO, TIPO, SITUACAO\n"
                "  FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA\n"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND TIPO_DIVERGENCIA = 'RF'"));
    // The stored user name is trimmed and put in upper case before comparing, so the parameter
    // must arrive in the same form, as VerificaPermissaoBaixa prepares it.
    Prepara(Q_PermissaoBaixarDivergencias, banco, "Q_PermissaoBaixarDivergencias",
            QStringLiteral("SELECT USUARIO FROM KORDA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP\n"
                           " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND UPPER(TRIM(USUARIO)) = :USUARIO"));
    // This handler supplies CONSOLE at each opening, so the places that reopen Q_Compra set only
    // the invoice number.
    Q_Compra.BeforeOpen = [this](db::Dataset& d) { Q_CompraBeforeOpen(d); };
    Q_Divergencias.BeforeOpen = [this](db::Dataset& d) { Q_DivergenciasBeforeOpen(d); };
    Q_DivergenciaRecepcaoFisica.AfterOpen = [this](db::Dataset& d) {
        Q_DivergenciaRecepcaoFisicaAfterOpen(d);
    };
    Q_DivergenciaRecepcaoFisicaDet.AfterOpen = [this](db::Dataset& d) {
        Q_DivergenciaRecepcaoFisicaDetAfterOpen(d);
    };
}

// The queries work on the database of the invoice the editor is showing.
void TNota_Entrada_Divergencia::LigaNota()
{
    // Sequencial, Situacao and other methods use MainTable without a test. Calling this one first
    // turns a missing invoice into a clear exception instead of a null access.
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_Divergencia: o editor não tem nota");
    db::Database* banco = Editor.MainTable->GetDatabase();
    for (db::Query* q : {&Q_Compra, &Q_DivergenciaCompra, &Q_ItensOcorencias, &Q_DivergenciaRecepcaoFisica,
                         &Q_DivergenciaRecepcaoFisicaDet, &Q_Divergencias, &Q_PermissaoBaixarDivergencias})
        if (q->GetDatabase() != banco) {
            // A query is closed before it moves to another database, because its open rows belong
            // to the old one. Queries already on the right database are left as they are, open or
            // not, so calling this repeatedly costs little.
            q->Close();
            q->SetDatabase(banco);
        }
    if (DS_Nota.DataSet() != Editor.MainTable)
        DS_Nota.SetDataSet(Editor.MainTable);
}

void TNota_Entrada_Divergencia::CriaPaginaNota()
{
    QWidget* pagina = Editor.tbsDivergenciaNota;
    if (!pagina)
        return;
    QGridLayout* grade = GradeNaPagina(pagina, "pnlDivergenciaNota");
    // From here on the panel stands in for the page, so that the controls created below are
    // children of the widget whose layout holds them.
    pagina = grade->parentWidget();
    view_Conferencia = CriaGrade(
        pagina, "view_Conferencia", DS_Compra,
        {{"TIPO", "Tipo"}, {"OCORRENCIA", "Ocorrência"}, {"VALOR_A", "Valor A"}, {"VALOR_B", "Valor B"}});
    view_Conferencia->model()->OnCellStyle = [this](int row, int, ui::CellStyle& estilo) {
        const QString tipo = view_Conferencia->model()->valueAt(row, QStringLiteral("TIPO")).toString();
        divergencia::EstiloLinhaConferencia(tipo, row == view_Conferencia->model()->currentRow(), estilo);
    };
    gbRecepcaoFisica = ui::create<QGroupBox>(pagina, QStringLiteral("gbRecepcaoFisica"));
    gbRecepcaoFisica->setTitle(QStringLiteral("Recepção Física"));
    auto* recepcao = new QGridLayout(gbRecepcaoFisica);
    grd_RecepcaoFisica = CriaGrade(gbRecepcaoFisica, "grd_RecepcaoFisica", DS_RecepcaoFisica,
                                   {{"PRODUTO", "Produto"},
                                    {"CODIGO_UNIDADE_MEDIDA", "Un."},
                                    {"TOLERANCIA_DESC", "Tolerância"},
                                    {"QTDE_NOTA", "Qtde"},
                                    {"PESO_NOTA", "Peso"},
                                    {"QTDE_RECEPCAO", "Qtde"},
                                    {"PESO_RECEPCAO", "Peso"},
                                    {"QTDE_REFATURAMENTO", "Qtde"},
                                    {"PESO_REFATURAMENTO", "Peso"},
                                    {"QTDE_NF_COMPLEMENTO", "Qtde"},
                                    {"PESO_NF_COMPLEMENTO", "Peso"},
                                    {"QTDE_NF_DEVOLUCAO", "Qtde"},
                                    {"PESO_NF_DEVOLUCAO", "Peso"},
                                    {"QUANTIDADE_SAIDA", "Qtde"},
                                    {"PESO_SAIDA", "Peso"},
                                    {"AJUSTE_ENTRADA_PC", "Entrada Pç"},
                                    {"AJUSTE_ENTRADA", "Entrada"},
                                    {"AJUSTE_SAIDA_PC", "Saída Pç"},
                                    {"AJUSTE_SAIDA", "Saída"},
                                    {"DIFERENCA_QTDE", "Qtde"},
                                    {"DIFERENCA_PESO", "Peso"},
                                    {"DESCONSIDERAR", "Desconsiderar"}});
    // Each band gives its first column, counted from 0, and its width in columns. "Nota" starts at
    // 3 and covers QTDE_NOTA and PESO_NOTA, and "Diferença" covers 19 and 20, so the hidden column
    // 21 lies outside the bands. A change in the column list above has to be carried over to these
    // numbers.
    for (const auto& [titulo, primeira, quantas] :
         {std::tuple{"Produto", 0, 3}, std::tuple{"Nota", 3, 2}, std::tuple{"Recepção", 5, 2},
          std::tuple{"Refaturamento", 7, 2}, std::tuple{"NF Compl.", 9, 2}, std::tuple{"NF Dev.", 11, 2},
          std::tuple{"NF Saída", 13, 2}, std::tuple{"Ajustes", 15, 4}, std::tuple{"Diferença", 19, 2}})
        grd_RecepcaoFisica->addBand({QString::fromUtf8(titulo), primeira, quantas});
    // Found by its place at the end of the list: a column appended after it would be hidden in its
    // stead, and this one would show.
    grd_RecepcaoFisica->Columns(grd_RecepcaoFisica->ColumnCount() - 1).Visible = false; // DESCONSIDERAR
    grd_RecepcaoFisica->ColumnByFieldName(QStringLiteral("TOLERANCIA_DESC"))->Width = 70;
    grd_RecepcaoFisica->applyColumns();
    grd_RecepcaoFisica->setDetail(&DS_RecepcaoFisicaDet);
    grd_RecepcaoFisica->model()->OnCellStyle = [this](int row, int column, ui::CellStyle& estilo) {
        auto* m = grd_RecepcaoFisica->model();
        // A disregarded row is struck through and black in each column. Returning here keeps the
        // red of a negative weight difference, and the selection colours, from being applied to
        // it.
        if (m->valueAt(row, QStringLiteral("DESCONSIDERAR")).toString() == u"1") {
            estilo.FontColor = ui::clBlack;
            estilo.StrikeOut = true;
            return;
        }
        const QString coluna = grd_RecepcaoFisica->Columns(column).FieldName;
        // Only this one cell of a row gets the special style; the other columns keep the style
        // they came with.
        if (coluna.compare(u"DIFERENCA_PESO", Qt::CaseInsensitive) == 0)
            divergencia::EstiloDiferencaPeso(m->valueAt(row, QStringLiteral("DIFERENCA_PESO")).toFloat(),
                                             row == m->currentRow(), estilo);
    };
    // Looks columns up by name and sets their visibility and widths, so it can only run once the
    // grid has its columns.
    LayoutRecepcaoFisica();
    mmoComoResolver = ui::create<QPlainTextEdit>(gbRecepcaoFisica, QStringLiteral("mmoComoResolver"));
    mmoComoResolver->setReadOnly(true);
    // The memo is not bound to a field but filled by hand whenever the current reception row
    // changes. A closed query, an absent COMO_RESOLVER field or an empty result clears it, so no
    // advice from an earlier row or invoice stays on the screen.
    DS_RecepcaoFisica.OnDataChange = [this](db::DataSource&, db::Field*) {
        db::Field* f = Q_DivergenciaRecepcaoFisica.Active()
                           ? Q_DivergenciaRecepcaoFisica.FindField(QStringLiteral("COMO_RESOLVER"))
                           : nullptr;
        mmoComoResolver->setPlainText(f && !Q_DivergenciaRecepcaoFisica.IsEmpty() ? f->AsString()
                                                                                  : QString());
    };

    Panel36 = ui::create<QWidget>(pagina, QStringLiteral("Panel36"));
    auto* baixa = new QGridLayout(Panel36);
    baixa->addWidget(new QLabel(QStringLiteral("Data Baixa"), Panel36), 0, 0);
    lblDataBaixa = ui::create<QLabel>(Panel36, QStringLiteral("lblDataBaixa"));
    baixa->addWidget(lblDataBaixa, 0, 1);
    baixa->addWidget(new QLabel(QStringLiteral("Usuário"), Panel36), 1, 0);
    lblUsuarioBaixa = ui::create<QLabel>(Panel36, QStringLiteral("lblUsuarioBaixa"));
    baixa->addWidget(lblUsuarioBaixa, 1, 1);
    baixa->addWidget(new QLabel(QStringLiteral("Justificativa"), Panel36), 2, 0);
    dbmJustificativa = ui::create<ui::DataMemo>(Panel36, QStringLiteral("dbmJustificativa"));
    dbmJustificativa->setReadOnly(true);
    dbmJustificativa->setDataSource(&DS_Nota);
    dbmJustificativa->setDataField(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN"));
    baixa->addWidget(dbmJustificativa, 2, 1);
    // The date and user labels are plain labels that know no data source, so each change of the
    // invoice record refreshes them from here.
    DS_Nota.OnDataChange = [this](db::DataSource&, db::Field*) { AtualizaBaixa(); };
    m_justificativa = dbmJustificativa;
    // This replaces the list, while the other two pages append to it. The page must therefore be
    // built first, as the constructor does, or their grids would be lost to the destructor, which
    // releases the data sources through this list.
    m_grades = {view_Conferencia, grd_RecepcaoFisica};

    b_baixar = ui::create<QPushButton>(pagina, QStringLiteral("b_baixar"));
    b_baixar->setText(QStringLiteral("&Baixar Divergências da Nota"));
    LigaClique(b_baixar, [this](QObject*) { b_baixarClick(); });
    b_reabrir = ui::create<QPushButton>(pagina, QStringLiteral("b_reabrir"));
    b_reabrir->setText(QStringLiteral("Rea&brir Divergências da Nota"));

    recepcao->addWidget(grd_RecepcaoFisica, 0, 0);
    recepcao->addWidget(mmoComoResolver, 1, 0);
    grade->addWidget(view_Conferencia, 0, 0, 1, 3);
    grade->addWidget(gbRecepcaoFisica, 1, 0, 1, 3);
    grade->addWidget(Panel36, 2, 1);
    grade->addWidget(b_baixar, 3, 0);
    grade->addWidget(b_reabrir, 3, 1);
}

// Takes rows 0 and 1 of the panel. Row 2 is left for the physical reception group, which
// TabSheetConferenciaShow moves here when the console is in use.
void TNota_Entrada_Divergencia::CriaPaginaCompra()
{
    QWidget* pagina = Editor.tbsDivergenciaCompra;
    if (!pagina)
        return;
    QGridLayout* grade = GradeNaPagina(pagina, "pnlDivergenciaCompra");
    pagina = grade->parentWidget();
    grdDivergenciaCompra = CriaGrade(pagina, "grdDivergenciaCompra", DS_DivergenciaCompra,
                                     {{"TIPO", "Tipo"},
                                      {"OCORRENCIA", "Ocorrência"},
                                      {"VALOR_A", "Valor A"},
                                      {"VALOR_B", "Valor B"},
                                      {"ID_NOTA_ENTRADA_OCORRENCIA", "Ocorrência Console"},
                                      {"SITUACAO_OCORRENCIA", "Situação"}});
    grdDivergenciaCompra->model()->OnCellStyle = [this](int row, int, ui::CellStyle& estilo) {
        const QString tipo = grdDivergenciaCompra->model()->valueAt(row, QStringLiteral("TIPO")).toString();
        divergencia::EstiloLinhaConferencia(tipo, row == grdDivergenciaCompra->model()->currentRow(), estilo);
    };
    m_grades.push_back(grdDivergenciaCompra);
    b_EnviarAnalise = ui::create<QPushButton>(pagina, QStringLiteral("b_EnviarAnalise"));
    b_EnviarAnalise->setText(QStringLiteral("Enviar para Análise"));
    grade->addWidget(grdDivergenciaCompra, 0, 0);
    grade->addWidget(b_EnviarAnalise, 1, 0);
}

void TNota_Entrada_Divergencia::CriaPaginaResolvida()
{
    QWidget* pagina = Editor.tbsDivergenciaResolvida;
    if (!pagina)
        return;
    QGridLayout* grade = GradeNaPagina(pagina, "pnlDivergenciaResolvida");
    pagina = grade->parentWidget();
    view_ItensOcorrencias = CriaGrade(pagina, "view_ItensOcorrencias", DS_ItensOcorencias,
                                      {{"ID_NOTA_ENTRADA_OCORRENCIA", "Ocorrência"},
                                       {"DESCRICAO", "Divergência"},
                                       {"TIPO_DIVERGENCIA", "Tipo"},
                                       {"SITUACAO", "Situação"},
                                       {"OCORRENCIA", "Tipo Ocorrência"},
                                       {"NECESSITA_JUSTIFICATIVA", "Justificativa"},
                                       {"NECESSITA_APROVACAO", "Aprovação"},
                                       {"OPERACAO", "Operação"}});
    m_grades.push_back(view_ItensOcorrencias);
    grade->addWidget(view_ItensOcorrencias, 0, 0);
}

// ---------------------------------------------------------------- helpers

double TNota_Entrada_Divergencia::Sequencial() const
{
    return Editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
}

// Trimmed because the callers compare the status with single letters, and padding would make each
// comparison fail.
QString TNota_Entrada_Divergencia::Situacao() const
{
    return Editor.MainTable->FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed();
}

// An editor without parameter data counts as not using the console, so the pages fall back to the
// plain list of divergences.
int TNota_Entrada_Divergencia::UtilizaConsole() const
{
    return Editor.Dados() ? Editor.Dados()->UtilizaConsoleDivergencia : 0;
}

void TNota_Entrada_Divergencia::AtualizaBaixa()
{
    // One label stands for both, as they are created together. The invoice must be open as well,
    // because this runs on data changes, among them ones where it may have been closed.
    if (!lblDataBaixa || !Editor.MainTable || !Editor.MainTable->Active())
        return;
    db::Field& data = Editor.MainTable->FieldByName(QStringLiteral("DATA_BAIXA_DIVERGENCIA"));
    lblDataBaixa->setText(data.IsNull() ? QString() : data.AsString());
    lblUsuarioBaixa->setText(
        Editor.MainTable->FieldByName(QStringLiteral("USUARIO_BAIXA_DIVERGENCIA")).AsString());
}

// Reads the list again after the check or on a change of page. The query is closed first, so that
// the new invoice number takes effect when it opens. The physical reception is reread only under
// the console; without it, the rows loaded when the tab was shown remain.
void TNota_Entrada_Divergencia::ReabreConferencia()
{
    LigaNota();
    Q_Compra.Close();
    Q_Compra.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
    Q_Compra.Open();
    if (UtilizaConsole() == 1)
        AbreRecepcaoFisica();
}

// The same reload for the physical reception alone. It links the queries to the invoice first,
// since AbreRecepcaoFisica takes that as done.
void TNota_Entrada_Divergencia::ReabreRecepcaoFisica()
{
    LigaNota();
    AbreRecepcaoFisica();
}

void TNota_Entrada_Divergencia::AbreRecepcaoFisica()
{
    // Both queries are closed before either is opened, so no detail rows of the previous invoice
    // stand beside the master rows of the new one.
    Q_DivergenciaRecepcaoFisica.Close();
    Q_DivergenciaRecepcaoFisica.ParamByName(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"))
        .SetAsFloat(Sequencial());
    Q_DivergenciaRecepcaoFisicaDet.Close();
    // The detail query names the invoice twice, once for the invoiced items and once for the
    // received ones, so both parameters get the same number.
    Q_DivergenciaRecepcaoFisicaDet.ParamByName(QStringLiteral("P_SEQUENCIAL_NOTA")).SetAsFloat(Sequencial());
    Q_DivergenciaRecepcaoFisicaDet.ParamByName(QStringLiteral("P_SEQUENCIAL_NOTA2")).SetAsFloat(Sequencial());
    // The master opens first: when the detail query opens, its AfterOpen handler walks the master
    // rows to expand one of them, and with the master still closed it would return without
    // expanding any.
    Q_DivergenciaRecepcaoFisica.Open();
    Q_DivergenciaRecepcaoFisicaDet.Open();
}

void TNota_Entrada_Divergencia::HabilitaBotoes()
{
    // Only status "V", an invoice with nothing worse than warnings, allows a write-off. One with
    // obligatory divergences ("D") or already closed ("F") leaves the button and the menu item
    // disabled.
    const bool v = Situacao() == u"V";
    if (b_reabrir)
        b_reabrir->setEnabled(false);
    if (b_baixar)
        b_baixar->setEnabled(v && !(b_reabrir && b_reabrir->isEnabled()));
    if (Editor.BaixarDivergencias1)
        Editor.BaixarDivergencias1->setEnabled(v);
    if (Editor.ReabrirDivergencias1)
        Editor.ReabrirDivergencias1->setEnabled(false);
}

void TNota_Entrada_Divergencia::MostraDivergencias()
{
    TF_Consulta_Divergencia_Detalhe_Novo& dialogo = *F_Consulta_Divergencia_Detalhe_Novo;
    dialogo.Q_Compra.SetDatabase(Editor.MainTable->GetDatabase());
    dialogo.Q_Compra.Close();
    dialogo.Q_Compra.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
    dialogo.Q_Compra.Open();
    // With no row left after the dialog's narrower filter, no window opens, even though the check
    // did count divergences.
    if (!dialogo.Q_Compra.IsEmpty())
        dialogo.ShowModal();
}

// ---------------------------------------------------------------- the check

void TNota_Entrada_Divergencia::Verifica_Divergencia()
{
    LigaNota();
    db::Query& nota = *Editor.MainTable;
    db::Database& banco = *nota.GetDatabase();
    // The validation below runs inside the database and cannot see changes still held in the
    // editor, so they are saved first. The record then goes back into edit, the state the user had
    // it in.
    if (nota.State() == db::DataSetState::Edit || nota.State() == db::DataSetState::Insert) {
        Editor.Grava();
        nota.Edit();
    }
    const double sequencial = Sequencial();
    db::Params p;
    p.CreateParam(QStringLiteral("SEQUENCIAL_NOTA")).SetAsFloat(sequencial);
    banco.Execute(QStringLiteral("BEGIN KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA); END;"), p);
    banco.Execute(
        QStringLiteral("BEGIN\n"
                       "  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                       "  KORDA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(:SEQUENCIAL_NOTA);\n"
                       "  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
                       "END;"),
        p);
    // Counts the open divergences of one type. A divergence without a status counts as open, which
    // is the reason for the NVL. This has to run after VALIDAR_NOTA, so that the counts reflect
    // the invoice as just validated.
    const auto conta = [&](const char* tipo) {
        return ValorSQL(banco,
                        QStringLiteral(
                            "SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                            "WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND TIPO = :T AND NVL(SITUACAO, 'P') <> 'R'"),
                        {{QStringLiteral("S"), sequencial}, {QStringLiteral("T"), QString::fromUtf8(tipo)}})
            .toInt();
    };
    const int obrigatorias = conta("O");
    int advertencias = conta("A");
    if (nota.FieldByName(QStringLiteral("IMPORTADA")).AsInteger() == 1 && atualizaDadosCustoMedioUnitario) {
        try {
            atualizaDadosCustoMedioUnitario();
        } catch (...) {
            // The cost update of an imported invoice failing leaves it to be reviewed as a warning.
            Editor.encontrouDivergencia = true;
            // Raises a count of 0 to 1 and leaves a count of 3 at 3. Without it an imported
            // invoice with no other divergence would be closed although its cost update failed.
            advertencias = std::max(advertencias, 1);
        }
    }
    // The status fields are written below, and they can only be set while the record is being
    // edited or inserted.
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
        nota.Edit();

    // A cancelled or denied invoice keeps its state: the check never turns it into a closed one.
    const QString anterior = Situacao();
    const bool mantem = anterior == u"C" || anterior == u"R";
    const auto situacao = [&](const char* letra, const char* descricao) {
        if (mantem)
            return;
        nota.FieldByName(QStringLiteral("SITUACAO")).SetAsString(QString::fromUtf8(letra));
        nota.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).SetAsString(QString::fromUtf8(descricao));
    };
    bool divergente = false;
    if (obrigatorias > 0 || advertencias > 0) {
        // One obligatory divergence outweighs any number of warnings: 1 and 4 give "D", 0 and 2
        // give "V", and 0 and 0 reach the other branch and give "F".
        if (obrigatorias > 0)
            situacao("D", "DIVERGÊNCIAS");
        else
            situacao("V", "ADVERTÊNCIAS");
        // Stays false for a cancelled or denied invoice, so that no dialog opens for it even when
        // divergences were counted.
        divergente = !mantem;
        if (NotaGeradaPorXML)
            Editor.encontrouDivergencia = true;
    } else {
        situacao("F", "FECHADA");
        ReabreConferencia();
        // Web hooks are flagged only when the invoice really became closed, not when a cancelled
        // or denied one merely passed the check.
        if (!mantem)
            Editor.EnviaWebHooks = QStringLiteral("S");
    }
    // Any value other than "N" counts as switched on. The calculation is a callback that may not
    // have been assigned, hence the second test.
    if (Editor.V_Ressarcimento_Automatico != u"N" && CalculaRessarcimentoAdiantamento)
        CalculaRessarcimentoAdiantamento();
    if (divergente) {
        // An invoice generated from XML just raises the flag, so no modal window interrupts the
        // import. Otherwise the dialog opens when the console is off; with the console, the
        // divergences are read on the conference pages.
        if (NotaGeradaPorXML)
            Editor.encontrouDivergencia = true;
        else if (UtilizaConsole() == 0)
            MostraDivergencias();
        ReabreConferencia();
    }
    // Runs last because it reads the status set above; earlier it would enable the write-off by
    // the old one.
    HabilitaBotoes();
}

// ---------------------------------------------------------------- write-off

void TNota_Entrada_Divergencia::VerificaRecepcaoFisica()
{
    // The invoice number is set by the BeforeOpen handler, so closing and opening is enough to
    // read the current invoice.
    Q_Divergencias.Close();
    Q_Divergencias.Open();
    // Two conditions must meet to block the write-off: a divergence of the reception type and
    // version 2 of the stock control. Abort then leaves b_baixarClick as well, before anything is
    // changed on the invoice.
    if (!Q_Divergencias.IsEmpty() &&
        BuscaConfiguracao(QStringLiteral("VERSAO_CONTROLE_ESTOQUE")).toInt() == 2) {
        ui::MessageDlg(QStringLiteral("Não é possível baixar divergências do tipo Recepção Física."),
                       ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
}

// With PERMITE_BAIXAR_DIVERGENCIA_NE = 1 someone allowed confirms the
// write-off with a login. The write-off itself records the database user,
// which is what the reports read.
void TNota_Entrada_Divergencia::VerificaPermissaoBaixa()
{
    db::Database& banco = *Editor.MainTable->GetDatabase();
    const rtl::Variant empresa = Editor.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    const int permite = ValorSQL(banco,
                                 QStringLiteral("SELECT NVL(PERMITE_BAIXAR_DIVERGENCIA_NE, 0) FROM "
                                                "KORDA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E"),
                                 {{QStringLiteral("E"), empresa}})
                            .toInt();
    // With any other value, a null included, no second login is asked for and the write-off goes
    // on.
    if (permite != 1)
        return;
    auto login = std::make_unique<TF_Login_Confirmacao>();
    login->ShowModal();
    // A dialog closed without a successful login ends the write-off with no message.
    if (login->conectou != 1)
        rtl::Abort();
    // Brought into the same form as the stored names in the query, so " maria " matches "MARIA".
    const QString usuario = login->current_user.trimmed().toUpper();
    Q_PermissaoBaixarDivergencias.Close();
    Q_PermissaoBaixarDivergencias.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
    Q_PermissaoBaixarDivergencias.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    Q_PermissaoBaixarDivergencias.Open();
    // The answer is kept before the query is closed, because the message and the Abort come
    // afterwards.
    const bool permitido = !Q_PermissaoBaixarDivergencias.IsEmpty();
    Q_PermissaoBaixarDivergencias.Close();
    if (!permitido) {
        ui::MessageDlg(
            QStringLiteral("ATENÇÃO! Usuário sem permissão para Baixar Divergência!") + u'\r' +
                QStringLiteral("Verifique em Parâmetros de Materiais, aba Compras, sub-aba Usuários!"),
            ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
}

// Records who wrote the divergences off, when and why, closes the invoice and saves it in one go.
// The time comes from the server and not from the workstation's clock. Afterwards the record is in
// edit again, as Verifica_Divergencia leaves it too.
void TNota_Entrada_Divergencia::RegistraBaixa(const QString& Usuario, const QString& Justificativa)
{
    db::Query& nota = *Editor.MainTable;
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
        nota.Edit();
    nota.FieldByName(QStringLiteral("USUARIO_BAIXA_DIVERGENCIA")).SetAsString(Usuario);
    nota.FieldByName(QStringLiteral("DATA_BAIXA_DIVERGENCIA")).SetAsDateTime(DataHoraServidor());
    nota.FieldByName(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN")).SetAsString(Justificativa);
    nota.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).SetAsString(QStringLiteral("FECHADA"));
    nota.FieldByName(QStringLiteral("SITUACAO")).SetAsString(QStringLiteral("F"));
    Editor.EnviaWebHooks = QStringLiteral("S");
    Editor.Tipo_Operacao = QStringLiteral("I");
    if (Editor.V_Ressarcimento_Automatico != u"N" && CalculaRessarcimentoAdiantamento)
        CalculaRessarcimentoAdiantamento();
    Editor.Grava();
    nota.Edit();
}

void TNota_Entrada_Divergencia::b_baixarClick()
{
    // Kept in a named variable so that it lasts until the handler ends, including when one of the
    // checks below leaves through Abort.
    const TF_Nota_Entrada_Detalhe_Novo::Gravacao gravacao(Editor);
    LigaNota();
    // Starts at "N" and becomes "S" only in RegistraBaixa, so a write-off that is refused or
    // cancelled does not flag the web hooks.
    Editor.EnviaWebHooks = QStringLiteral("N");
    // Both checks come before the justification is asked for, so a user who may not write off is
    // turned away before typing anything.
    VerificaRecepcaoFisica();
    VerificaPermissaoBaixa();
    const int forma = ValorSQL(*Editor.MainTable->GetDatabase(),
                               QStringLiteral("SELECT NVL(FORMA_BAIXAR_DIVERGENCIA, 0) FROM "
                                              "KORDA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                               {{QStringLiteral("E"),
                                 Editor.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()}})
                          .toInt();
    // A nonzero setting hands the matter over to the workflow and ends here: no justification is
    // asked for and this handler does not close the invoice itself. When the editor has no
    // workflow, nothing more happens.
    if (forma != 0) {
        if (Editor.Workflow) {
            Editor.Workflow->verificaAdvertencia();
            Editor.Workflow->verificaWorkflow();
        }
        return;
    }
    if (Editor.Workflow)
        Editor.Workflow->verificaAdvertenciaObrigatoria();
    auto dialogo = std::make_unique<TF_Consulta_Divergencia_Baixar>();
    // Any other result leaves the invoice and its status untouched.
    if (dialogo->ShowModal() == ui::mrOk)
        RegistraBaixa(UsuarioBanco(), dialogo->Memo1->toPlainText());
    // Read after the dialog, since the write-off may have changed it. A status of F, C or R passes
    // false and locks the screen; after a cancelled dialog an invoice in V passes true.
    const QString s = Situacao();
    Editor.ativaDesativaTela(s != u"F" && s != u"C" && s != u"R");
}

// ---------------------------------------------------------------- conference tab

void TNota_Entrada_Divergencia::TabSheetConferenciaShow()
{
    if (!Editor.pgcConferencia)
        return;
    LigaNota();
    // The purchase and resolved pages exist for the console alone, so their tabs are hidden
    // without it.
    const bool console = UtilizaConsole() == 1;
    Editor.pgcConferencia->setTabVisible(QStringLiteral("tbsDivergenciaCompra"), console);
    Editor.pgcConferencia->setTabVisible(QStringLiteral("tbsDivergenciaResolvida"), console);
    Q_Compra.Close();
    Q_Compra.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
    Q_Compra.Open();
    // Runs with or without the console, unlike in ReabreConferencia, so the reception rows are
    // there each time the tab is shown.
    AbreRecepcaoFisica();
    // The detail rows are shown only for an invoice that has composite items.
    if (grd_RecepcaoFisica && grd_RecepcaoFisica->detailGrid())
        ui::setShown(grd_RecepcaoFisica->detailGrid(), Editor.PossuiItemEntradaComposto(Sequencial()));
    // The reception group sits with the invoice's divergences, or with the purchase ones under the console.
    QGridLayout* destino = console ? GradeDoPainel(Editor.tbsDivergenciaCompra, "pnlDivergenciaCompra")
                                   : GradeDoPainel(Editor.tbsDivergenciaNota, "pnlDivergenciaNota");
    // Moves the group only when it sits in the other panel. Qt takes it out of its old layout and
    // gives it the new parent, so the same grid and memo serve both pages. It goes to row 2 below
    // the purchase page's button, or to row 1 of the invoice page.
    if (gbRecepcaoFisica && destino && gbRecepcaoFisica->parentWidget() != destino->parentWidget())
        destino->addWidget(gbRecepcaoFisica, console ? 2 : 1, 0, 1, 3);
    // With the console on, this loads the query of the page that is active at the moment.
    pgcConferenciaChange();
}

void TNota_Entrada_Divergencia::LayoutRecepcaoFisica()
{
    if (!grd_RecepcaoFisica)
        return;
    // The return layout applies when the police report setting is 1 and the conference sheet is
    // the active page. It shows the outgoing columns and hides complement, return and tolerance;
    // otherwise it is the other way round.
    const bool devolucao = Editor.solicita_boletim_ocorrencia == 1 && Editor.PageControl1 &&
                           Editor.PageControl1->activePage() == Editor.TabSheetConferencia;
    const auto mostra = [this](std::initializer_list<const char*> campos, bool visivel) {
        for (const char* c : campos)
            if (ui::GridColumn* coluna = grd_RecepcaoFisica->ColumnByFieldName(QString::fromUtf8(c)))
                coluna->Visible = visivel;
    };
    mostra({"QUANTIDADE_SAIDA", "PESO_SAIDA"}, devolucao);
    mostra({"QTDE_NF_COMPLEMENTO", "PESO_NF_COMPLEMENTO", "QTDE_NF_DEVOLUCAO", "PESO_NF_DEVOLUCAO",
            "TOLERANCIA_DESC"},
           !devolucao);
    ui::GridColumn* produto = grd_RecepcaoFisica->ColumnByFieldName(QStringLiteral("PRODUTO"));
    ui::GridColumn* tolerancia = grd_RecepcaoFisica->ColumnByFieldName(QStringLiteral("TOLERANCIA_DESC"));
    // The product column takes over the room of the hidden tolerance column. With a base width of
    // 200 and the tolerance at its initial 70, it becomes 270 in the return layout and 200
    // otherwise.
    produto->Width = Editor.v_larguracoluna + (devolucao ? tolerancia->Width : 0);
    grd_RecepcaoFisica->applyColumns();
}

void TNota_Entrada_Divergencia::TravaNotaImportada(bool trava)
{
    // Disabling the group also disables the grid and the memo inside it, so they need no calls of
    // their own.
    if (gbRecepcaoFisica)
        gbRecepcaoFisica->setEnabled(!trava);
}

void TNota_Entrada_Divergencia::pgcConferenciaChange()
{
    LigaNota();
    Q_Compra.SetFiltered(false);
    // Without the console there is no other page to load, and TabSheetConferenciaShow has already
    // opened the list of this one.
    if (UtilizaConsole() != 1 || !Editor.pgcConferencia)
        return;
    QWidget* ativa = Editor.pgcConferencia->activePage();
    if (ativa == Editor.tbsDivergenciaNota) {
        ReabreConferencia();
    } else if (ativa == Editor.tbsDivergenciaCompra) {
        Q_DivergenciaCompra.Close();
        Q_DivergenciaCompra.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
        Q_DivergenciaCompra.Open();
        if (b_EnviarAnalise) {
            // With no divergence tied to an occurrence there is nothing to send, so the button is
            // disabled.
            b_EnviarAnalise->setEnabled(!Q_DivergenciaCompra.IsEmpty());
            const QString situacaoNota =
                Editor.MainTable->FieldByName(QStringLiteral("SITUACAO_NOTA")).AsString().trimmed();
            // The one button carries two captions: an invoice in status "O" offers to undo the
            // sending, any other to send.
            b_EnviarAnalise->setText(situacaoNota == u"O" ? QStringLiteral("Desfazer Envio")
                                                          : QStringLiteral("Enviar para Análise"));
        }
    } else if (ativa == Editor.tbsDivergenciaResolvida) {
        Q_ItensOcorencias.Close();
        Q_ItensOcorencias.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
        Q_ItensOcorencias.Open();
        if (view_ItensOcorrencias) {
            // Repainting is suspended while the columns are resized, so the grid is redrawn once
            // and does not flicker.
            view_ItensOcorrencias->setUpdatesEnabled(false);
            view_ItensOcorrencias->ApplyBestFit();
            view_ItensOcorrencias->setUpdatesEnabled(true);
        }
    }
}

void TNota_Entrada_Divergencia::tbsDivergenciaNotaShow()
{
    Q_Compra.SetFiltered(false);
    Q_Compra.SetFilter(QString());
}

void TNota_Entrada_Divergencia::tbsDivergenciaCompraShow()
{
    Q_Compra.SetFilter(QStringLiteral("SITUACAO = 'P'"));
    Q_Compra.SetFiltered(true);
    if (b_EnviarAnalise)
        b_EnviarAnalise->setEnabled(true);
}

void TNota_Entrada_Divergencia::Q_CompraBeforeOpen(db::Dataset&)
{
    // Read at each opening and not kept from the start, so a changed console setting takes effect
    // the next time the list is reloaded.
    Q_Compra.ParamByName(QStringLiteral("CONSOLE")).SetAsInteger(UtilizaConsole());
}

void TNota_Entrada_Divergencia::Q_DivergenciasBeforeOpen(db::Dataset&)
{
    Q_Divergencias.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
}

void TNota_Entrada_Divergencia::Q_DivergenciaRecepcaoFisicaAfterOpen(db::Dataset& d)
{
    // Weights get four decimals, the outgoing weight three and quantities two, so 1234.5 ends in
    // ,5000 or .5000 as a weight and in two decimals as a quantity.
    FormataCampos(d,
                  {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_NF_DEVOLUCAO",
                   "PESO_NF_COMPLEMENTO", "AJUSTE_ENTRADA", "AJUSTE_SAIDA", "DIFERENCA_PESO"},
                  QStringLiteral("#,###,###,##0.0000"));
    FormataCampos(d, {"PESO_SAIDA"}, QStringLiteral("#,###,###,##0.000"));
    FormataCampos(d,
                  {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_REFATURAMENTO", "QTDE_NF_DEVOLUCAO",
                   "QTDE_NF_COMPLEMENTO", "DIFERENCA_QTDE", "QUANTIDADE_SAIDA", "AJUSTE_SAIDA_PC",
                   "AJUSTE_ENTRADA_PC"},
                  QStringLiteral("#,###,###,##0.00"));
    if (grd_RecepcaoFisica) {
        grd_RecepcaoFisica->setUpdatesEnabled(false);
        // Comes after the formats, so that the columns are fitted to the values as displayed.
        grd_RecepcaoFisica->ApplyBestFit();
        grd_RecepcaoFisica->setUpdatesEnabled(true);
    }
}

void TNota_Entrada_Divergencia::Q_DivergenciaRecepcaoFisicaDetAfterOpen(db::Dataset& d)
{
    FormataCampos(d,
                  {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_DEVOLUCAO", "PESO_COMPLEMENTO",
                   "QTDE_AJUSTE_ENTRADA", "QTDE_AJUSTE_SAIDA"},
                  QStringLiteral("#,###,###,##0.000"));
    FormataCampos(d, {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_DEVOLUCAO", "QTDE_COMPLEMENTO"},
                  QStringLiteral("#,###,###,##0.00"));
    FormataCampos(d, {"QTDE_REFATURAMENTO"}, QStringLiteral("#,###,###,##0"));
    // The rows to expand belong to the master grid, so there is nothing to do while its query is
    // closed or empty. AbreRecepcaoFisica opens the master first for this reason.
    if (!grd_RecepcaoFisica || !Q_DivergenciaRecepcaoFisica.Active() || Q_DivergenciaRecepcaoFisica.IsEmpty())
        return;
    // Expand the first master row that has detail rows; a failing row is skipped.
    for (int row = 0; row < grd_RecepcaoFisica->model()->rowCount(); ++row) {
        try {
            const rtl::Variant material =
                grd_RecepcaoFisica->model()->valueAt(row, QStringLiteral("CODIGO_MATERIAL"));
            // Looks for a detail row whose parent is the material of this master row. The loop
            // ends at the first match, so one row is open at most and the rest wait for the user.
            if (d.Locate(QStringLiteral("CODIGO_MATERIAL_PAI"), {material})) {
                grd_RecepcaoFisica->expandRow(row);
                break;
            }
        } catch (const std::exception&) {
        }
    }
    // Puts the master back on its first row, whichever row was expanded.
    Q_DivergenciaRecepcaoFisica.First();
}
