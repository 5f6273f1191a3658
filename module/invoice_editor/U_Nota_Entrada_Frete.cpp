/*
 * Keeps the list of goods invoices over which a freight invoice is spread. The section owns the
 * query, its update statements, the grid and the entry form, and takes the freight invoice from
 * the editor's MainTable. Adding a link saves the header, rereads the links, lets the form fill a
 * new record and rereads once more; posting passes through Q_Frete_NotaBeforePost, which can turn
 * it down. GeraCustoNotaFrete stands apart from the grid and hands the invoice's key to a database
 * procedure. Apart from the constructor and destructor, the work here needs an editor that already
 * has its MainTable.
 */
#include "module/invoice_editor/U_Nota_Entrada_Frete.h"

#include "module/framework/C_MenuGrade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Frete_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;
using vinculos::Editando;

TNota_Entrada_Frete::TNota_Entrada_Frete(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_Frete_Nota(&Q_Frete_Nota)
    , Editor(editor)
{
    // The order below matters: the grid and the form bind to DS_Frete_Nota, so the query behind it
    // is prepared first, and the form comes last because it receives this section by reference.
    setObjectName(u"Frete"_s);
    CriaConsultas();
    CriaControles();
    m_form = new TF_Nota_Entrada_Frete_Novo(&editor, *this);
    F_Nota_Entrada_Frete_Novo = m_form;
}

TNota_Entrada_Frete::~TNota_Entrada_Frete()
{
    // The global is cleared only if it still names this section's form, so a pointer set by
    // another instance survives.
    if (F_Nota_Entrada_Frete_Novo == m_form)
        F_Nota_Entrada_Frete_Novo = nullptr;
    // The form keeps a reference to this section and reads its query, so it goes while both still
    // exist. The grid may already be gone, which the QPointer shows as null; if it is alive it
    // must let go of DS_Frete_Nota before that member is destroyed.
    delete m_form;
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

void TNota_Entrada_Frete::CriaConsultas()
{
    Q_Frete_Nota.Name = u"Q_Frete_Nota"_s;
    // Invoice number, series, value and supplier come from the joins and serve display and entry
    // only. The three statements below write just the link table, so a change to a joined column
    // never reaches NOTA_ENTRADA or FORNECEDOR.
    Q_Frete_Nota.SQL.SetText(
        u"SELECT FN.SEQUENCIAL_FRETE_NOTA_ENTRADA, FN.SEQUENCIAL_NOTA_FRETE, FN.SEQUENCIAL_NOTA_ENTRADA,\n"
        u"       NE.NOTA_ENTRADA, NE.SERIE, NE.ESPECIE, NE.DATA_ENTRADA, NE.VALOR_TOTAL,\n"
        u"       F.RAZAO_SOCIAL, F.CODIGO_FORNECEDOR\n"
        u"  FROM KORDA_MAT.FRETE_NOTA_ENTRADA FN\n"
        u" INNER JOIN KORDA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = FN.SEQUENCIAL_NOTA_ENTRADA\n"
        u" INNER JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
        u" WHERE FN.SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE\n"
        u" ORDER BY FN.SEQUENCIAL_FRETE_NOTA_ENTRADA"_s);
    Q_Frete_Nota.SetCachedUpdates(true);
    Upd_Frete_Nota.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE,\n"
        u"  SEQUENCIAL_NOTA_ENTRADA)\n"
        u"VALUES (:SEQUENCIAL_FRETE_NOTA_ENTRADA, :SEQUENCIAL_NOTA_FRETE, :SEQUENCIAL_NOTA_ENTRADA)"_s);
    Upd_Frete_Nota.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.FRETE_NOTA_ENTRADA SET SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE,\n"
        u"       SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        u" WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"_s);
    Upd_Frete_Nota.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.FRETE_NOTA_ENTRADA\n"
        u" WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"_s);
    Q_Frete_Nota.SetUpdateObject(&Upd_Frete_Nota);

    Q_Frete_Nota.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR_TOTAL"_s).DisplayFormat = u"###,###,##0.00"_s;
    };
    // A freight invoice is itself a row of NOTA_ENTRADA, so the header's SEQUENCIAL_NOTA_ENTRADA
    // goes into the link's SEQUENCIAL_NOTA_FRETE. The link's own SEQUENCIAL_NOTA_ENTRADA is the
    // goods invoice and stays empty until the form finds it. With header 500 and goods invoice 320
    // the link ends as freight 500, goods 320.
    Q_Frete_Nota.AfterInsert = [this](db::Dataset& d) {
        d.FieldByName(u"SEQUENCIAL_FRETE_NOTA_ENTRADA"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_FRETE_NOTA_ENTRADA"_s));
        d.FieldByName(u"SEQUENCIAL_NOTA_FRETE"_s)
            .SetValue(Editor.MainTable->FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    };
    Q_Frete_Nota.BeforePost = [this](db::Dataset& d) { Q_Frete_NotaBeforePost(d); };
}

void TNota_Entrada_Frete::CriaControles()
{
    QWidget* pagina = Editor.TabSheetFrete;
    auto* barra = new QWidget(pagina);
    auto* linha = new QGridLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    B_Adiciona_Nota = ui::create<QToolButton>(barra, u"B_Adiciona_Nota"_s);
    B_Adiciona_Nota->setText(u"+"_s);
    B_Adiciona_Nota->setToolTip(u"Adiciona registro "_s);
    B_Exclui_Nota = ui::create<QToolButton>(barra, u"B_Exclui_Nota"_s);
    B_Exclui_Nota->setText(u"-"_s);
    B_Exclui_Nota->setToolTip(u"Exclui registro "_s);
    linha->addWidget(B_Adiciona_Nota, 0, 0);
    linha->addWidget(B_Exclui_Nota, 0, 1);
    linha->setColumnStretch(2, 1);

    grd_FreteNota = ui::create<ui::DataGrid>(pagina, u"grd_FreteNota"_s);
    grd_FreteNota->addColumn(u"ESPECIE"_s, u"Esp."_s);
    grd_FreteNota->addColumn(u"NOTA_ENTRADA"_s, u"Nota Entrada"_s);
    grd_FreteNota->addColumn(u"SERIE"_s, u"Série"_s);
    grd_FreteNota->addColumn(u"CODIGO_FORNECEDOR"_s, u"Fornecedor"_s);
    grd_FreteNota->addColumn(u"RAZAO_SOCIAL"_s, u"Razão Social"_s);
    grd_FreteNota->addColumn(u"VALOR_TOTAL"_s, u"Valor"_s);
    grd_FreteNota->setDataSource(&DS_Frete_Nota);
    m_grade = grd_FreteNota;

    Adiciona4 = AdicionaItemGrade(grd_FreteNota, u"Adiciona4"_s, u"Adiciona"_s);
    Exclui4 = AdicionaItemGrade(grd_FreteNota, u"Exclui4"_s, u"Exclui"_s);

    LigaClique(B_Adiciona_Nota, [this](QObject*) { B_Adiciona_NotaClick(); });
    LigaClique(B_Exclui_Nota, [this](QObject*) { B_Exclui_NotaClick(); });
    // The pop-up items click the buttons.
    LigaClique(Adiciona4, [this](QObject*) { B_Adiciona_Nota->click(); });
    // Going through click() makes the menu follow the button: Qt ignores click() on a disabled
    // button, so its menu item does nothing either.
    LigaClique(Exclui4, [this](QObject*) { B_Exclui_Nota->click(); });

    // The tab page must already have a layout when the section is built, since it is used here
    // without a check.
    pagina->layout()->addWidget(barra);
    pagina->layout()->addWidget(grd_FreteNota);
}

// Throws instead of binding a reference to a null pointer; the entry form reads the company
// through it.
db::Query& TNota_Entrada_Frete::Nota() const
{
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_Frete: o editor não tem nota");
    return *Editor.MainTable;
}

void TNota_Entrada_Frete::Reabre()
{
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_Frete: o editor não tem nota");
    // The query is closed before its database and parameter change, so the rows shown belong to
    // the header's current key and not to an earlier one.
    Q_Frete_Nota.Close();
    Q_Frete_Nota.SetDatabase(Editor.MainTable->GetDatabase());
    Q_Frete_Nota.ParamByName(u"SEQUENCIAL_NOTA_FRETE"_s)
        .SetValue(Editor.MainTable->FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    Q_Frete_Nota.Open();
}

void TNota_Entrada_Frete::Vincula()
{
    Reabre();
}

// The link refers to a stored freight invoice.
void TNota_Entrada_Frete::GravaCabecalho()
{
    db::Query& nota = *Editor.MainTable;
    if (!Editando(nota))
        nota.Edit();
    Editor.Grava();
    // Leaves the header in edit state for the rest of the editor, as it was just before the save.
    nota.Edit();
}

void TNota_Entrada_Frete::B_Adiciona_NotaClick()
{
    if (!vinculos::Habilitado(B_Adiciona_Nota))
        return;
    // The header is saved before the links are read, because both the query's parameter and the
    // new link's freight key are taken from it.
    GravaCabecalho();
    Reabre();
    try {
        m_form->NovoRegistro(Q_Frete_Nota);
    } catch (...) {
        // After a failure the grid is read back from the table, so no half-filled link stays in
        // it; the same exception then goes on to the caller.
        Reabre();
        throw;
    }
    // The joined columns of the new link show once it is read again.
    Reabre();
}

void TNota_Entrada_Frete::B_Exclui_NotaClick()
{
    // Active is tested before IsEmpty, so a query that was never opened is not asked for its rows.
    if (!vinculos::Habilitado(B_Exclui_Nota) || !Q_Frete_Nota.Active() || Q_Frete_Nota.IsEmpty())
        return;
    m_form->ExcluiRegistro(Q_Frete_Nota);
}

void TNota_Entrada_Frete::Q_Frete_NotaBeforePost(db::Dataset& d)
{
    const rtl::Variant goods = d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value();
    // Without a goods invoice the question below would show blanks and a Yes
    // would store a link to nothing.
    if (goods.isNull()) {
        // On a new link this joined column holds the number typed in the form, so the message can
        // name what was not found.
        const QString numero = d.FieldByName(u"NOTA_ENTRADA"_s).AsString();
        vinculos::Recusa(u"Atenção! Nenhuma Nota de Entrada com o Número "_s + numero +
                             u" foi encontrada para este Fornecedor. Por favor verifique."_s,
                         ui::mtWarning);
    }
    // The date is read from the goods invoice itself, because the link's joined columns are filled
    // from the database only when the query is reopened.
    db::Database& banco = *Editor.MainTable->GetDatabase();
    db::Query nota(&banco);
    nota.SQL.SetText(u"SELECT NOTA_ENTRADA, DATA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA\n"
                     u" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s);
    nota.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(goods);
    nota.Open();
    const db::Field& entrada = nota.FieldByName(u"DATA_ENTRADA"_s);
    const db::Field& entradaFrete = Editor.MainTable->FieldByName(u"DATA_ENTRADA"_s);
    // Comparing formatted dates drops the time of day: 08:00 and 17:30 on the same day count as
    // equal. A null date becomes an empty text, so two nulls match, while one null against a date
    // leads to the question with a blank in it.
    const auto data = [](const db::Field& f) {
        return f.IsNull() ? QString() : rtl::DateToStr(f.AsDateTime());
    };
    if (data(entrada) == data(entradaFrete))
        return;
    // A No ends the post through Abort, which raises a silent exception; the link is then not
    // stored.
    if (ui::MessageDlg(u"A nota entrada "_s + nota.FieldByName(u"NOTA_ENTRADA"_s).AsString() +
                           u" a qual irá fazer o rateio possui data entrada "_s + data(entrada) +
                           u" diferente da nota do frete "_s + data(entradaFrete) +
                           u", deseja prosseguir ?"_s,
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrNo)
        rtl::Abort();
}

void TNota_Entrada_Frete::GeraCustoNotaFrete()
{
    db::Query& nota = *Editor.MainTable;
    if (nota.FieldByName(u"SITUACAO"_s).AsString() == u"F")
        return;
    const rtl::Variant inicio = BuscaConfiguracao(u"DATA_SISTEMA_CUSTO_NE"_s);
    const db::Field& entrada = nota.FieldByName(u"DATA_ENTRADA"_s);
    // The nulls are tested before the dates are compared. With a start date of 10 March, an entry
    // on 9 March is skipped and one on 10 March goes on.
    if (inicio.isNull() || entrada.IsNull() || inicio.toDateTime() > entrada.AsDateTime())
        return;
    db::Query bloco(nota.GetDatabase());
    // The COMMIT inside the block ends the session's whole transaction, including work done before
    // it on the same connection, so a caller can't roll that work back afterwards.
    bloco.SQL.SetText(u"BEGIN\n"
                      u"  KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE(:sequencial_nota);\n"
                      u"  COMMIT;\n"
                      u"END;"_s);
    bloco.ParamByName(u"sequencial_nota"_s).SetValue(nota.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    bloco.ExecSQL();
}
