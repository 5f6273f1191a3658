// The barcode-type editor and the field rows of a type.
#include "module/collection/U_TipoCodBar.h"

#include "module/collection/U_Banco_Apoio.h"
#include "module/collection/U_Banco_Detalhe.h"
#include "module/collection/U_Config_Boleto.h"
#include "module/framework/C_Global_Form.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/DbError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

TF_TipoCodBar* F_TipoCodBar = nullptr;

bool CampoModalidadeValido(const QString& NomeCampo)
{
    try {
        const auto q = banco_apoio::Consulta(u"SELECT /*PRG# 3467*/ 1 FROM ALL_TAB_COLUMNS\n"
                                             u" WHERE OWNER = :OWNER\n"
                                             u"   AND TABLE_NAME = :TABLE_NAME\n"
                                             u"   AND COLUMN_NAME = :COLUMN_NAME"_s,
                                             {{"OWNER", rtl::Variant(u"KORDA_FIN"_s)},
                                              {"TABLE_NAME", rtl::Variant(u"TITULO_PAGAR_MODALIDADE"_s)},
                                              {"COLUMN_NAME", rtl::Variant(NomeCampo)}});
        return !q->IsEmpty();
    } catch (const db::DbError&) {
        return false;
    }
}

TF_TipoCodBar::TF_TipoCodBar(TF_Banco_Detalhe& Detalhe)
    : TF_DetailGrid2(&Detalhe)
    , m_detalhe(Detalhe)
{
    setObjectName(u"F_TipoCodBar"_s);
    setWindowTitle(u"Tipo de CodBar"_s);
    BordaRedimensionavel(this, true);
    resize(620, 420);
    db::DataSource* ds = &Detalhe.DS_TipoCodBar;

    Q_Config_Boleto.Name = u"Q_Config_Boleto"_s;
    Q_Config_Boleto.SetDatabase(&DataModule_Library->Database1);
    Q_Config_Boleto.SQL.SetText(u"Select /*PRG# 3467*/ *\n"
                                u"  From KORDA_FIN.V_CONFIG_BOLETO\n"
                                u" Where ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
                                u" Order by Tipo, Ordem"_s);
    Q_Config_Boleto.ParamByName(u"ID_TIPO_CODBAR"_s).SetDataType(db::FieldType::Float);
    Q_Config_Boleto.SetCachedUpdates(true);
    Upd_Config_Boleto.InsertSQL.SetText(
        u"INSERT INTO KORDA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, "
        u"TIPO,\n"
        u"  ORDEM, NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO)\n"
        u"VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :TIPO, :ORDEM, :NOME_CAMPO,\n"
        u"  :DESCRICAO, :POSICAO, :TAMANHO)"_s);
    Upd_Config_Boleto.ModifySQL.SetText(
        u"UPDATE KORDA_FIN.CONFIG_BOLETO SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = "
        u":CODIGO_BANCO,\n"
        u"  TIPO = :TIPO, ORDEM = :ORDEM, NOME_CAMPO = :NOME_CAMPO, DESCRICAO = :DESCRICAO,\n"
        u"  POSICAO = :POSICAO, TAMANHO = :TAMANHO\n"
        u" WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO"_s);
    Upd_Config_Boleto.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO"_s);
    Q_Config_Boleto.SetUpdateObject(&Upd_Config_Boleto);
    Q_Config_Boleto.AfterInsert = [this](db::Dataset& d) { Q_Config_BoletoAfterInsert(d); };
    Q_Config_Boleto.BeforePost = [this](db::Dataset& d) { Q_Config_BoletoBeforePost(d); };
    DS_Config_Boleto.SetDataSet(&Q_Config_Boleto);

    auto* coluna = new QVBoxLayout(Panel_Client);
    auto* topo = new QWidget(Panel_Client);
    auto* g = new QGridLayout(topo);
    g->addWidget(new QLabel(u"Código"_s, topo), 0, 0);
    DBEdit1 = ui::create<ui::DataEdit>(topo, u"DBEdit1"_s);
    DBEdit1->setDataSource(ds);
    DBEdit1->setDataField(u"ID_TIPO_CODBAR"_s);
    DBEdit1->setReadOnly(true);
    DBEdit1->dataLink().ReadOnly = true;
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(new QLabel(u"Descrição"_s, topo), 1, 0);
    DBEdit2 = ui::create<ui::DataEdit>(topo, u"DBEdit2"_s);
    DBEdit2->setDataSource(ds);
    DBEdit2->setDataField(u"DESCRICAO"_s);
    g->addWidget(DBEdit2, 1, 1, 1, 2);
    Chk_Padrao = banco_apoio::CheckCampo(topo, "Chk_Padrao", u"Padrão"_s, ds, "CODIGO_BARRA_PADRAO");
    g->addWidget(Chk_Padrao, 1, 3);
    g->setColumnStretch(2, 1);
    coluna->addWidget(topo);

    auto* barra = new QHBoxLayout;
    bt_Adiciona = ui::create<QToolButton>(Panel_Client, u"bt_Adiciona"_s);
    bt_Adiciona->setText(u"Adiciona"_s);
    bt_Modifica = ui::create<QToolButton>(Panel_Client, u"bt_Modifica"_s);
    bt_Modifica->setText(u"Modifica"_s);
    bt_Exclui = ui::create<QToolButton>(Panel_Client, u"bt_Exclui"_s);
    bt_Exclui->setText(u"Exclui"_s);
    for (QToolButton* b : {bt_Adiciona, bt_Modifica, bt_Exclui}) {
        barra->addWidget(b);
        LigaClique(b, [this](QObject* s) { ChamaCadastroConfigBoleto(s); });
    }
    barra->addStretch(1);
    coluna->addLayout(barra);

    DBTVCfgBoleto = new ui::DataGrid(Panel_Client);
    DBTVCfgBoleto->setObjectName(u"DBTVCfgBoleto"_s);
    const std::pair<const char16_t*, const char16_t*> colunas[] = {
        {u"DESCRICAO_TIPO", u"Tipo"},       {u"ORDEM", u"Ordem"},     {u"NOME_CAMPO", u"Campo"},
        {u"DESCRICAO", u"Descrição Campo"}, {u"POSICAO", u"Posição"}, {u"TAMANHO", u"Tamanho"}};
    for (const auto& [campo, caption] : colunas) {
        const int i = DBTVCfgBoleto->addColumn(QString::fromUtf16(campo), QString::fromUtf16(caption));
        DBTVCfgBoleto->Columns(i).ReadOnly = true;
        DBTVCfgBoleto->Columns(i).Visible = i != 0;
    }
    DBTVCfgBoleto->applyColumns();
    DBTVCfgBoleto->setDataSource(&DS_Config_Boleto);
    DBTVCfgBoleto->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBTVCfgBoleto->groupBy(0);
    coluna->addWidget(DBTVCfgBoleto, 1);

    FirstTabField = DBEdit2;
    // The field rows of a deleted type go with it, in its transaction.
    OnCommit = [this](bool exclusao) {
        if (exclusao && !ExcluiCamposDoTipo.isNull())
            banco_apoio::Executa(u" DELETE KORDA_FIN.CONFIG_BOLETO\n"
                                 u"  WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR"_s,
                                 {{"ID_TIPO_CODBAR", ExcluiCamposDoTipo}});
    };
    m_config = new TF_Config_Boleto(*this);
    F_Config_Boleto = m_config;
}

TF_TipoCodBar::~TF_TipoCodBar()
{
    delete std::exchange(m_config, nullptr);
    F_Config_Boleto = nullptr;
    // The grid lists DS_Config_Boleto, a member that goes before the widget's children.
    delete std::exchange(DBTVCfgBoleto, nullptr);
    if (F_TipoCodBar == this)
        F_TipoCodBar = nullptr;
}

void TF_TipoCodBar::ReabreCampos()
{
    Q_Config_Boleto.Close();
    Q_Config_Boleto.ParamByName(u"ID_TIPO_CODBAR"_s)
        .SetValue(m_detalhe.Q_TipoCodBar.FieldByName(u"ID_TIPO_CODBAR"_s).Value());
    Q_Config_Boleto.Open();
    if (!Q_Config_Boleto.IsEmpty())
        for (int i = 0; i < DBTVCfgBoleto->model()->groupCount(); ++i)
            DBTVCfgBoleto->model()->setGroupExpanded(i, true);
}

void TF_TipoCodBar::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    ReabreCampos();
}

void TF_TipoCodBar::ChamaCadastroConfigBoleto(QObject* Sender)
{
    db::Query& tipo = m_detalhe.Q_TipoCodBar;
    if (Sender == bt_Exclui) {
        if (Q_Config_Boleto.Active() && !Q_Config_Boleto.IsEmpty())
            m_config->ExcluiRegistro(Q_Config_Boleto);
        if (tipo.State() == db::DataSetState::Browse)
            tipo.Edit();
        return;
    }
    if (banco_apoio::Editando(tipo))
        Grava();
    if (tipo.State() == db::DataSetState::Browse)
        tipo.Edit();
    // The editors' protocol leaves the query where the user left it; the
    // row worked on is found again after the reopening.
    const rtl::Variant lembrado = Q_Config_Boleto.IsEmpty()
                                      ? rtl::Variant()
                                      : Q_Config_Boleto.FieldByName(u"SEQUENCIAL_CONFIG_BOLETO"_s).Value();
    if (Sender == bt_Adiciona)
        m_config->NovoRegistro(Q_Config_Boleto);
    else if (!Q_Config_Boleto.IsEmpty())
        m_config->AlteraRegistro(Q_Config_Boleto);
    ReabreCampos();
    if (!lembrado.isNull())
        Q_Config_Boleto.Locate(u"SEQUENCIAL_CONFIG_BOLETO"_s, {lembrado});
}

void TF_TipoCodBar::Q_Config_BoletoAfterInsert(db::Dataset& d)
{
    const rtl::Variant tipo = m_detalhe.Q_TipoCodBar.FieldByName(u"ID_TIPO_CODBAR"_s).Value();
    d.FieldByName(u"SEQUENCIAL_CONFIG_BOLETO"_s)
        .SetAsFloat(ProximoSequencial(u"KORDA_FIN.SQ_CONFIG_BOLETO"_s));
    d.FieldByName(u"ID_TIPO_CODBAR"_s).SetValue(tipo);
    d.FieldByName(u"TIPO"_s).SetAsInteger(0);
    db::Query ordem(&DataModule_Library->Database1);
    ordem.SQL.SetText(u"Select /*PRG# 3467*/ nvl(max(ordem),0)+1 ordem\n"
                      u"  from KORDA_FIN.CONFIG_BOLETO\n"
                      u" where id_tipo_codbar = :id_tipo_codbar\n"
                      u"   and tipo = :tipo"_s);
    ordem.ParamByName(u"id_tipo_codbar"_s).SetDataType(db::FieldType::Float);
    ordem.ParamByName(u"id_tipo_codbar"_s).SetValue(tipo);
    ordem.ParamByName(u"tipo"_s).SetDataType(db::FieldType::Float);
    ordem.ParamByName(u"tipo"_s).SetAsInteger(0);
    ordem.Open();
    d.FieldByName(u"ORDEM"_s).SetValue(ordem.Fields(0).Value());
}

void TF_TipoCodBar::Q_Config_BoletoBeforePost(db::Dataset& d)
{
    if (!CampoModalidadeValido(d.FieldByName(u"NOME_CAMPO"_s).AsString())) {
        banco_apoio::Erro(u"Nome de Campo Inválido!"_s);
        rtl::Abort();
    }
}
