#include "module/invoice_editor/U_Nota_Entrada_Anexos.h"

#include "module/framework/C_MenuGrade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>
#include <QTableView>

#include <stdexcept>

using namespace Qt::StringLiterals;
using vinculos::Editando;

TNota_Entrada_Anexos::TNota_Entrada_Anexos(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_NotaEntradaAnexos(&Q_NotaEntradaAnexos)
    , Editor(editor)
{
    setObjectName(u"Anexos"_s);
    CriaConsultas();
    CriaControles();
    m_form = new TF_Nota_Entrada_Detalhe_Anexos_Novo(&editor, *this);
    F_Nota_Entrada_Detalhe_Anexos_Novo = m_form;
}

TNota_Entrada_Anexos::~TNota_Entrada_Anexos()
{
    if (F_Nota_Entrada_Detalhe_Anexos_Novo == m_form)
        F_Nota_Entrada_Detalhe_Anexos_Novo = nullptr;
    delete m_form;
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

db::Query& TNota_Entrada_Anexos::Nota() const
{
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_Anexos: o editor não tem nota");
    return *Editor.MainTable;
}

void TNota_Entrada_Anexos::CriaConsultas()
{
    Q_NotaEntradaAnexos.Name = u"Q_NotaEntradaAnexos"_s;
    Q_NotaEntradaAnexos.SQL.SetText(QString::fromUtf16(SQLAnexosNotaEntrada));
    Q_NotaEntradaAnexos.SetCachedUpdates(true);
    UPD_NotaEntradaAnexos.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_ANEXOS (DESCRICAO, NOME_ARQUIVO, ID_NOTA_ENTRADA_ANEXOS,\n"
        u"  SEQUENCIAL_NOTA_ENTRADA)\n"
        u"VALUES (:DESCRICAO, :NOME_ARQUIVO, :ID_NOTA_ENTRADA_ANEXOS, :SEQUENCIAL_NOTA_ENTRADA)"_s);
    UPD_NotaEntradaAnexos.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.NOTA_ENTRADA_ANEXOS SET DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
        u" WHERE ID_NOTA_ENTRADA_ANEXOS = :OLD_ID_NOTA_ENTRADA_ANEXOS"_s);
    UPD_NotaEntradaAnexos.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :OLD_ID_NOTA_ENTRADA_ANEXOS"_s);
    Q_NotaEntradaAnexos.SetUpdateObject(&UPD_NotaEntradaAnexos);

    Q_NotaEntradaAnexos.AfterInsert = [this](db::Dataset& d) {
        const double chave = ProximoSequencial(u"KORDA_MAT.SQ_NOTA_ENTRADA_ANEXOS"_s);
        d.FieldByName(u"ID_NOTA_ENTRADA_ANEXOS"_s).SetAsFloat(chave);
        d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
            .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
        d.FieldByName(u"TIPO"_s).SetAsString(u"N"_s);
        d.FieldByName(u"ORIGEM"_s).SetAsString(u"Nota Entrada"_s);
        d.FieldByName(u"ID_ANEXO"_s).SetAsFloat(chave);
    };
    Q_NotaEntradaAnexos.BeforePost = [](db::Dataset& d) {
        if (d.FieldByName(u"NOME_ARQUIVO"_s).AsString().isEmpty())
            vinculos::Recusa(
                u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."_s,
                ui::mtError);
        if (d.FieldByName(u"DESCRICAO"_s).AsString().isEmpty())
            vinculos::Recusa(
                u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."_s,
                ui::mtError);
    };
    // The row itself is applied by the form's save, right after the post and
    // in its transaction; the file follows in the same transaction
    // (GravaArquivo), so a file that cannot be read leaves nothing written and
    // the row still pending for the next try.
    Q_NotaEntradaAnexos.AfterScroll = [this](db::Dataset&) { HabilitaBotoes(false); };
}

void TNota_Entrada_Anexos::CriaControles()
{
    QWidget* pagina = Editor.tabAnexos;
    auto* barra = new QWidget(pagina);
    auto* linha = new QGridLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    const auto botao = [&](const char* nome, const char* texto, int coluna) {
        auto* b = ui::create<QToolButton>(barra, QString::fromUtf8(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(texto));
        linha->addWidget(b, 0, coluna);
        return b;
    };
    B_AdicionaAnexos = botao("B_AdicionaAnexos", "Adiciona Anexo", 0);
    B_ModificaAnexos = botao("B_ModificaAnexos", "Modifica Anexo", 1);
    B_ExcluiAnexos = botao("B_ExcluiAnexos", "Exclui Anexo", 2);
    linha->setColumnStretch(3, 1);

    grd_Anexos = ui::create<ui::DataGrid>(pagina, u"grd_Anexos"_s);
    grd_Anexos->addColumn(u"ORIGEM"_s, u"Origem"_s);
    grd_Anexos->addColumn(u"DESCRICAO"_s, u"Descrição"_s);
    ui::GridColumn arquivo;
    arquivo.FieldName = u"NOME_ARQUIVO"_s;
    arquivo.Caption = u"Arquivo"_s;
    arquivo.Kind = ui::ColumnKind::HyperLink;
    grd_Anexos->addColumn(arquivo);
    grd_Anexos->setDataSource(&DS_NotaEntradaAnexos);
    grd_Anexos->view()->setObjectName(u"view_Anexos"_s);
    m_grade = grd_Anexos;

    MenuItem18 = AdicionaItemGrade(grd_Anexos, u"MenuItem18"_s, u"Adiciona"_s, QKeySequence(Qt::Key_Insert));
    MenuItem19 =
        AdicionaItemGrade(grd_Anexos, u"MenuItem19"_s, u"Modifica"_s, QKeySequence(Qt::ALT | Qt::Key_Return));
    MenuItem20 =
        AdicionaItemGrade(grd_Anexos, u"MenuItem20"_s, u"Exclui"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete));

    for (QObject* o : {static_cast<QObject*>(B_AdicionaAnexos), static_cast<QObject*>(MenuItem18)})
        LigaClique(o, [this](QObject*) { B_AdicionaAnexosClick(); });
    for (QObject* o : {static_cast<QObject*>(B_ModificaAnexos), static_cast<QObject*>(MenuItem19)})
        LigaClique(o, [this](QObject*) { B_ModificaAnexosClick(); });
    for (QObject* o : {static_cast<QObject*>(B_ExcluiAnexos), static_cast<QObject*>(MenuItem20)})
        LigaClique(o, [this](QObject*) { B_ExcluiAnexosClick(); });
    grd_Anexos->OnDblClick = [this](ui::DataGrid*) { B_ModificaAnexosClick(); };
    grd_Anexos->OnLinkClick = [this](ui::DataGrid* grade, int linha, int) {
        grade->model()->setCurrentRow(linha);
        cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
    };

    pagina->layout()->addWidget(barra);
    pagina->layout()->addWidget(grd_Anexos);
}

void TNota_Entrada_Anexos::Reabre()
{
    Q_NotaEntradaAnexos.Close();
    Q_NotaEntradaAnexos.SetDatabase(Nota().GetDatabase());
    Q_NotaEntradaAnexos.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    Q_NotaEntradaAnexos.Open();
    HabilitaBotoes(false);
}

void TNota_Entrada_Anexos::Vincula()
{
    Reabre();
    // Another invoice's showing may have left them enabled.
    if (fechadaCanceladaNegada(Nota().FieldByName(u"SITUACAO"_s).AsString())) {
        B_ModificaAnexos->setEnabled(false);
        B_ExcluiAnexos->setEnabled(false);
    }
}

bool TNota_Entrada_Anexos::LinhaDaNota() const
{
    return Q_NotaEntradaAnexos.Active() && !Q_NotaEntradaAnexos.IsEmpty() &&
           Q_NotaEntradaAnexos.FieldByName(u"TIPO"_s).AsString() == u"N";
}

void TNota_Entrada_Anexos::HabilitaBotoes(bool NaAba)
{
    if (!Editor.MainTable || !Editor.MainTable->Active())
        return;
    const QString situacao = Nota().FieldByName(u"SITUACAO"_s).AsString();
    if (fechadaCanceladaNegada(situacao) || (NaAba && situacao == u"O"))
        return;
    const bool propria = LinhaDaNota();
    for (QObject* o : {static_cast<QObject*>(B_ModificaAnexos), static_cast<QObject*>(B_ExcluiAnexos),
                       static_cast<QObject*>(MenuItem19), static_cast<QObject*>(MenuItem20)})
        o->setProperty("enabled", propria);
}

void TNota_Entrada_Anexos::GravaCabecalho()
{
    db::Query& nota = Nota();
    if (!Editando(nota))
        return;
    Editor.Grava();
    nota.Edit();
}

void TNota_Entrada_Anexos::B_AdicionaAnexosClick()
{
    if (!vinculos::Habilitado(B_AdicionaAnexos))
        return;
    GravaCabecalho();
    if (!Q_NotaEntradaAnexos.Active())
        Reabre();
    try {
        m_form->NovoRegistro(Q_NotaEntradaAnexos);
    } catch (...) {
        Reabre();
        throw;
    }
    Reabre();
}

void TNota_Entrada_Anexos::B_ModificaAnexosClick()
{
    if (!vinculos::Habilitado(B_ModificaAnexos) || !LinhaDaNota())
        return;
    GravaCabecalho();
    try {
        m_form->AlteraRegistro(Q_NotaEntradaAnexos);
    } catch (...) {
        Reabre();
        throw;
    }
    Reabre();
}

void TNota_Entrada_Anexos::B_ExcluiAnexosClick()
{
    if (!vinculos::Habilitado(B_ExcluiAnexos) || !LinhaDaNota())
        return;
    GravaCabecalho();
    m_form->ExcluiRegistro(Q_NotaEntradaAnexos);
    Reabre();
}

void TNota_Entrada_Anexos::GravaArquivo()
{
    QString& arquivo = m_form->arquivoAnexado;
    if (arquivo.isEmpty())
        return;
    db::Query q(Nota().GetDatabase());
    q.SQL.SetText(u"UPDATE KORDA_MAT.NOTA_ENTRADA_ANEXOS SET ARQUIVO = :ARQUIVO\n"
                  u" WHERE ID_NOTA_ENTRADA_ANEXOS = :ID_NOTA_ENTRADA_ANEXOS"_s);
    q.ParamByName(u"ARQUIVO"_s).LoadFromFile(arquivo);
    q.ParamByName(u"ID_NOTA_ENTRADA_ANEXOS"_s)
        .SetValue(Q_NotaEntradaAnexos.FieldByName(u"ID_NOTA_ENTRADA_ANEXOS"_s).Value());
    q.ExecSQL();
}

void TNota_Entrada_Anexos::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick()
{
    if (!Q_NotaEntradaAnexos.Active() || Q_NotaEntradaAnexos.IsEmpty())
        return;
    m_copias.AbreAnexo(*Nota().GetDatabase(), Q_NotaEntradaAnexos.FieldByName(u"TIPO"_s).AsString(),
                       Q_NotaEntradaAnexos.FieldByName(u"ID_ANEXO"_s).Value());
}

void TNota_Entrada_Anexos::RemoveCopias()
{
    m_copias.Remove();
}
