#include "module/invoice_editor/U_Nota_Entrada_Equipamento.h"

#include "module/framework/C_MenuGrade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/db/Database.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;
using vinculos::Editando;

TNota_Entrada_Equipamento::TNota_Entrada_Equipamento(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_HistoricoEquip(&Q_HistoricoEquip)
    , Editor(editor)
{
    setObjectName(u"Equipamento"_s);
    CriaConsultas();
    CriaControles();
    m_form = new TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(&editor, *this);
    F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo = m_form;
}

TNota_Entrada_Equipamento::~TNota_Entrada_Equipamento()
{
    if (F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo == m_form)
        F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo = nullptr;
    delete m_form;
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

QString TNota_Entrada_Equipamento::SqlBensNota()
{
    return u"SELECT B.ID_BEM, B.CODIGO_BEM, B.DESCRICAO\n"
           u"  FROM KORDA_FIS.BEM B\n"
           u" WHERE B.ID_BEM IN (SELECT OC.ID_BEM FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA OC\n"
           u"                     WHERE OC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"_s;
}

db::Query& TNota_Entrada_Equipamento::Nota() const
{
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_Equipamento: o editor não tem nota");
    return *Editor.MainTable;
}

void TNota_Entrada_Equipamento::CriaConsultas()
{
    Q_HistoricoEquip.Name = u"Q_HistoricoEquip"_s;
    Q_HistoricoEquip.SQL.SetText(
        u"SELECT H.ID_HISTORICO_NOTA_EQUIPAMENTO, H.ID_BEM, H.SEQUENCIAL_NOTA_ENTRADA, H.OBSERVACOES,\n"
        u"       B.DESCRICAO, B.CODIGO_BEM, RPAD(NVL(H.OBSERVACOES, ' '), 50) OBSERVACAO\n"
        u"  FROM KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO H\n"
        u" INNER JOIN KORDA_FIS.BEM B ON B.ID_BEM = H.ID_BEM\n"
        u" WHERE H.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        u" ORDER BY H.ID_HISTORICO_NOTA_EQUIPAMENTO"_s);
    Q_HistoricoEquip.SetCachedUpdates(true);
    Upd_HistoricoEquip.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO (ID_HISTORICO_NOTA_EQUIPAMENTO, ID_BEM,\n"
        u"  SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES)\n"
        u"VALUES (:ID_HISTORICO_NOTA_EQUIPAMENTO, :ID_BEM, :SEQUENCIAL_NOTA_ENTRADA, :OBSERVACOES)"_s);
    Upd_HistoricoEquip.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO SET ID_BEM = :ID_BEM, OBSERVACOES = :OBSERVACOES\n"
        u" WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :OLD_ID_HISTORICO_NOTA_EQUIPAMENTO"_s);
    Upd_HistoricoEquip.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO\n"
        u" WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :OLD_ID_HISTORICO_NOTA_EQUIPAMENTO"_s);
    Q_HistoricoEquip.SetUpdateObject(&Upd_HistoricoEquip);

    Q_HistoricoEquip.AfterInsert = [this](db::Dataset& d) {
        d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
            .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
        d.FieldByName(u"ID_HISTORICO_NOTA_EQUIPAMENTO"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_HISTORICO_NOTA_EQUIPAMENTO"_s));
    };
    Q_HistoricoEquip.BeforePost = [this](db::Dataset& d) { Q_HistoricoEquipBeforePost(d); };
}

void TNota_Entrada_Equipamento::CriaControles()
{
    QWidget* pagina = Editor.TabSheetEquipamento;
    auto* barra = new QWidget(pagina);
    auto* linha = new QGridLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    const auto botao = [&](const char* nome, const char* texto, const char* dica, int coluna) {
        auto* b = ui::create<QToolButton>(barra, QString::fromUtf8(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        linha->addWidget(b, 0, coluna);
        return b;
    };
    b_AdicionaHistorico = botao("b_AdicionaHistorico", "+", "Adiciona registro ", 0);
    b_ModificaHist = botao("b_ModificaHist", "...", "Modifica registro ", 1);
    b_ExcluiHistorico = botao("b_ExcluiHistorico", "-", "Exclui registro ", 2);
    linha->setColumnStretch(3, 1);

    grd_HistoricoEquip = ui::create<ui::DataGrid>(pagina, u"grd_HistoricoEquip"_s);
    grd_HistoricoEquip->addColumn(u"CODIGO_BEM"_s, u"Bem"_s);
    grd_HistoricoEquip->addColumn(u"DESCRICAO"_s, u"Descrição"_s);
    grd_HistoricoEquip->addColumn(u"OBSERVACAO"_s, u"Observação"_s);
    grd_HistoricoEquip->setDataSource(&DS_HistoricoEquip);
    grd_HistoricoEquip->view()->setObjectName(u"view_HistoricoEquip"_s);
    m_grade = grd_HistoricoEquip;

    MenuItem6 = AdicionaItemGrade(grd_HistoricoEquip, u"MenuItem6"_s, u"Adiciona"_s);
    MenuItem7 = AdicionaItemGrade(grd_HistoricoEquip, u"MenuItem7"_s, u"Modifica"_s);
    MenuItem8 = AdicionaItemGrade(grd_HistoricoEquip, u"MenuItem8"_s, u"Exclui"_s);

    for (QObject* o : {static_cast<QObject*>(b_AdicionaHistorico), static_cast<QObject*>(MenuItem6)})
        LigaClique(o, [this](QObject*) { b_AdicionaHistoricoClick(); });
    for (QObject* o : {static_cast<QObject*>(b_ModificaHist), static_cast<QObject*>(MenuItem7)})
        LigaClique(o, [this](QObject*) { b_ModificaHistClick(); });
    for (QObject* o : {static_cast<QObject*>(b_ExcluiHistorico), static_cast<QObject*>(MenuItem8)})
        LigaClique(o, [this](QObject*) { b_ExcluiHistoricoClick(); });
    grd_HistoricoEquip->OnDblClick = [this](ui::DataGrid*) {
        if (b_ModificaHist->isEnabled())
            b_ModificaHist->click();
    };

    pagina->layout()->addWidget(barra);
    pagina->layout()->addWidget(grd_HistoricoEquip);
}

void TNota_Entrada_Equipamento::Reabre()
{
    Q_HistoricoEquip.Close();
    Q_HistoricoEquip.SetDatabase(Nota().GetDatabase());
    Q_HistoricoEquip.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    Q_HistoricoEquip.Open();
}

void TNota_Entrada_Equipamento::TabSheetEquipamentoShow()
{
    Reabre();
}

void TNota_Entrada_Equipamento::b_AdicionaHistoricoClick()
{
    if (!vinculos::Habilitado(b_AdicionaHistorico))
        return;
    db::Query& nota = Nota();
    if (!Editando(nota))
        nota.Edit();
    Editor.Grava();
    nota.Edit();
    if (!Q_HistoricoEquip.Active())
        Reabre();
    m_form->NovoRegistro(Q_HistoricoEquip);
}

void TNota_Entrada_Equipamento::b_ModificaHistClick()
{
    if (!vinculos::Habilitado(b_ModificaHist) || !Q_HistoricoEquip.Active() || Q_HistoricoEquip.IsEmpty())
        return;
    try {
        m_form->AlteraRegistro(Q_HistoricoEquip);
    } catch (...) {
        Reabre();
        throw;
    }
    Reabre();
}

void TNota_Entrada_Equipamento::b_ExcluiHistoricoClick()
{
    if (!vinculos::Habilitado(b_ExcluiHistorico) || !Q_HistoricoEquip.Active() || Q_HistoricoEquip.IsEmpty())
        return;
    m_form->ExcluiRegistro(Q_HistoricoEquip);
}

void TNota_Entrada_Equipamento::Q_HistoricoEquipBeforePost(db::Dataset& d)
{
    db::Query bens(Nota().GetDatabase());
    bens.SQL.SetText(u"SELECT 1 FROM ("_s + SqlBensNota() + u") WHERE ID_BEM = :ID_BEM"_s);
    bens.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    bens.ParamByName(u"ID_BEM"_s).SetValue(d.FieldByName(u"ID_BEM"_s).Value());
    bens.Open();
    if (bens.IsEmpty()) {
        ui::MessageDlg(u"Bem Inválido! Não existe lançamentos para o mesmo nesta nota !"_s, ui::mtInformation,
                       ui::mbOK);
        if (m_form->DBEdit4->isVisible())
            m_form->DBEdit4->setFocus();
        rtl::Abort();
    }
    d.FieldByName(u"OBSERVACAO"_s).SetAsString(d.FieldByName(u"OBSERVACOES"_s).AsString().left(40));
}
