// The bank detail's tab of barcode types: the list with the default type in
// blue, the type editor's calls, the delete with the type's field rows and
// the copy to another bank.
#include "module/collection/U_Banco.h"
#include "module/collection/U_Banco_Apoio.h"
#include "module/collection/U_Banco_Detalhe.h"
#include "module/collection/U_Copia_Config_Boleto.h"
#include "module/collection/U_TipoCodBar.h"
#include "module/framework/C_MenuGrade.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace u_banco_detalhe_tipocodbar {

// A button acts only while it is enabled and shown.
bool Disponivel(const QToolButton* b)
{
    return b->isEnabled() && BotaoVisivel(b);
}

} // namespace u_banco_detalhe_tipocodbar

void TF_Banco_Detalhe::CriaTiposCodBar()
{
    TabTipoCodBar = ui::create<QWidget>(PageControl1, u"TabTipoCodBar"_s);
    PageControl1->addPage(TabTipoCodBar, u"Tipos de Códigos de Barra"_s);
    auto* coluna = new QVBoxLayout(TabTipoCodBar);
    auto* barra = new QHBoxLayout;
    const auto botao = [&](const char* nome, const QString& caption) {
        auto* b = ui::create<QToolButton>(TabTipoCodBar, QString::fromUtf8(nome));
        b->setText(caption);
        barra->addWidget(b);
        return b;
    };
    bt_AdicionaTpCodBar = botao("bt_AdicionaTpCodBar", u"Adiciona"_s);
    bt_ModificaTpCodBar = botao("bt_ModificaTpCodBar", u"Modifica"_s);
    bt_ExcluirTpCodBar = botao("bt_ExcluirTpCodBar", u"Exclui"_s);
    b_copiaTpCodBar = botao("b_copiaTpCodBar", u"&Copia"_s);
    barra->addStretch(1);
    coluna->addLayout(barra);
    DBGrid1 = new ui::DataGrid(TabTipoCodBar);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    for (const auto& [campo, caption] :
         {std::pair{u"ID_TIPO_CODBAR", u"Código"}, std::pair{u"DESCRICAO", u"Descrição"}}) {
        const int i = DBGrid1->addColumn(QString::fromUtf16(campo), QString::fromUtf16(caption));
        DBGrid1->Columns(i).ReadOnly = true;
    }
    DBGrid1->applyColumns();
    DBGrid1->setDataSource(&DS_TipoCodBar);
    DBGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The default type in blue; the selected row keeps the selection's white.
    DBGrid1->model()->OnCellStyle = [this](int row, int, ui::CellStyle& style) {
        if (DBGrid1->model()->valueAt(row, u"CODIGO_BARRA_PADRAO"_s).toFloat() == 1)
            style.FontColor = ui::clBlue;
    };
    coluna->addWidget(DBGrid1, 1);
    auto* legenda = new QHBoxLayout;
    auto* quadro = ui::create<QLabel>(TabTipoCodBar, u"shpPadrao"_s);
    quadro->setFixedSize(12, 12);
    quadro->setStyleSheet(u"background-color: navy;"_s);
    legenda->addWidget(quadro);
    lblPadrao = ui::create<QLabel>(TabTipoCodBar, u"lblPadrao"_s);
    lblPadrao->setText(u"Código de Barra Padrão"_s);
    legenda->addWidget(lblPadrao);
    legenda->addStretch(1);
    coluna->addLayout(legenda);

    const auto item = [this](const char* nome, const QString& caption, const QKeySequence& atalho,
                             QToolButton* b) {
        QAction* a = AdicionaItemGrade(DBGrid1, QString::fromUtf8(nome), caption, atalho);
        LigaClique(a, [b](QObject*) {
            if (u_banco_detalhe_tipocodbar::Disponivel(b))
                b->click();
        });
        return a;
    };
    AdicionaTpCodBar1 =
        item("AdicionaTpCodBar1", u"Adiciona"_s, QKeySequence(Qt::Key_Insert), bt_AdicionaTpCodBar);
    ModificaTpCodBar1 =
        item("ModificaTpCodBar1", u"Modifica"_s, QKeySequence(Qt::ALT | Qt::Key_Return), bt_ModificaTpCodBar);
    ExcluiTpCodBar1 =
        item("ExcluiTpCodBar1", u"Exclui"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete), bt_ExcluirTpCodBar);
    AdicionaItemGrade(DBGrid1, u"N5"_s, QString())->setSeparator(true);
    CopiaTpCodBar1 = item("CopiaTpCodBar1", u"Cópia"_s, {}, b_copiaTpCodBar);
    LigaClique(bt_AdicionaTpCodBar, [this](QObject* s) { bt_AdicionaTpCodBarClick(s); });
    LigaClique(bt_ModificaTpCodBar, [this](QObject* s) { bt_ModificaTpCodBarClick(s); });
    LigaClique(bt_ExcluirTpCodBar, [this](QObject* s) { bt_ExcluirTpCodBarClick(s); });
    LigaClique(b_copiaTpCodBar, [this](QObject* s) { b_copiaTpCodBarClick(s); });
    DBGrid1->OnDblClick = [this](ui::DataGrid*) { ModificaTpCodBar1->trigger(); };
    DBGrid1->OnTitleClick = [this](ui::DataGrid*, int c) {
        OrdenaGridPorColuna(Q_TipoCodBar, DBGrid1->Columns(c).FieldName);
    };
}

void TF_Banco_Detalhe::bt_AdicionaTpCodBarClick(QObject*)
{
    GravaEEdita();
    if (u_banco_detalhe_tipocodbar::Disponivel(bt_AdicionaTpCodBar))
        m_tipoCodBar->NovoRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::bt_ModificaTpCodBarClick(QObject*)
{
    GravaEEdita();
    if (u_banco_detalhe_tipocodbar::Disponivel(bt_ModificaTpCodBar) && Q_TipoCodBar.Active() &&
        !Q_TipoCodBar.IsEmpty())
        m_tipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::bt_ExcluirTpCodBarClick(QObject*)
{
    if (!u_banco_detalhe_tipocodbar::Disponivel(bt_ExcluirTpCodBar))
        return;
    if (!Q_TipoCodBar.Active() || Q_TipoCodBar.IsEmpty()) {
        banco_apoio::Advertencia(u"Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"_s);
        return;
    }
    const rtl::Variant id = Q_TipoCodBar.FieldByName(u"ID_TIPO_CODBAR"_s).Value();
    const bool temCampos =
        BuscaValorCampo(u"KORDA_FIN.CONFIG_BOLETO"_s, u"COUNT(1)"_s, u"ID_TIPO_CODBAR"_s, {}, id).toFloat() >
        0;
    if (temCampos && !banco_apoio::Confirma(u"Existem registros de campos para esse tipo de CodBar.\r"
                                            u"Deseja excluir eles para poder continuar?"_s))
        return;
    // Both answers come before anything is deleted; the field rows then go
    // in the type's own delete transaction, so a No to the second keeps all.
    m_tipoCodBar->ExcluiCamposDoTipo = temCampos ? id : rtl::Variant();
    struct Esquece {
        TF_TipoCodBar* t;
        ~Esquece() { t->ExcluiCamposDoTipo = rtl::Variant(); }
    } esquece{m_tipoCodBar};
    m_tipoCodBar->ExcluiRegistro(Q_TipoCodBar);
    if (m_lista.Q_Banco.State() == db::DataSetState::Browse)
        m_lista.Q_Banco.Edit();
}

void TF_Banco_Detalhe::b_copiaTpCodBarClick(QObject*)
{
    if (!Q_TipoCodBar.Active() || Q_TipoCodBar.IsEmpty()) {
        banco_apoio::Advertencia(u"Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"_s);
        return;
    }
    const rtl::Variant lembrado = Q_TipoCodBar.FieldByName(u"ID_TIPO_CODBAR"_s).Value();
    const db::Query& b = m_lista.Q_Banco;
    {
        auto copia = std::make_unique<TF_Copia_Config_Boleto>(this);
        F_Copia_Config_Boleto = copia.get();
        struct Libera {
            ~Libera() { F_Copia_Config_Boleto = nullptr; }
        } libera;
        copia->codigoBancoOrigem = b.FieldByName(u"CODIGO_BANCO"_s).AsFloat();
        copia->idTipoCodBarOrigem = lembrado.toFloat();
        copia->lblBancoOrigem->setText(b.FieldByName(u"CODIGO_BANCO"_s).AsString() + u" - "_s +
                                       b.FieldByName(u"NOME"_s).AsString());
        copia->lblTipoCodBar->setText(Q_TipoCodBar.FieldByName(u"ID_TIPO_CODBAR"_s).AsString() + u" - "_s +
                                      Q_TipoCodBar.FieldByName(u"DESCRICAO"_s).AsString());
        copia->ShowModal();
    }
    Q_TipoCodBar.Close();
    Q_TipoCodBar.Open();
    Q_TipoCodBar.Locate(u"ID_TIPO_CODBAR"_s, {lembrado});
}

void TF_Banco_Detalhe::Q_TipoCodBarAfterInsert(db::Dataset& d)
{
    d.FieldByName(u"ID_TIPO_CODBAR"_s).SetAsFloat(ProximoSequencial(u"KORDA_FIN.SQ_TIPO_CODBAR"_s));
    d.FieldByName(u"CODIGO_BANCO"_s).SetValue(m_lista.Q_Banco.FieldByName(u"CODIGO_BANCO"_s).Value());
    d.FieldByName(u"CODIGO_BARRA_PADRAO"_s).SetAsInteger(0);
}

void TF_Banco_Detalhe::Q_TipoCodBarBeforePost(db::Dataset& d)
{
    const bool marcado = d.FieldByName(u"CODIGO_BARRA_PADRAO"_s).AsFloat() == 1 ||
                         (m_tipoCodBar && m_tipoCodBar->Chk_Padrao->isChecked());
    if (!marcado)
        return;
    const auto outro =
        banco_apoio::Consulta(u"SELECT COUNT(1) FROM KORDA_FIN.TIPO_CODBAR\n"
                              u" WHERE CODIGO_BANCO = :CODIGO_BANCO\n"
                              u"   AND ID_TIPO_CODBAR <> :ID_TIPO_CODBAR\n"
                              u"   AND CODIGO_BARRA_PADRAO = 1"_s,
                              {{"CODIGO_BANCO", d.FieldByName(u"CODIGO_BANCO"_s).Value()},
                               {"ID_TIPO_CODBAR", d.FieldByName(u"ID_TIPO_CODBAR"_s).Value()}});
    if (outro->Fields(0).AsFloat() > 0) {
        banco_apoio::Informacao(
            u"Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."_s);
        rtl::Abort();
    }
    d.FieldByName(u"CODIGO_BARRA_PADRAO"_s).SetAsInteger(1);
}
