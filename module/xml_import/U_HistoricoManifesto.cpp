#include "module/xml_import/U_HistoricoManifesto.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

TF_HistoricoManifesto* F_HistoricoManifesto = nullptr;

TF_HistoricoManifesto::TF_HistoricoManifesto(QWidget* AOwner)
    : TF_DetailGrid5(AOwner)
    , Q_Historico(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
    , DS_Historico(&Q_Historico)
{
    setObjectName(u"F_HistoricoManifesto"_s);
    setWindowTitle(u"Histórico de Manifestação do Destinatário"_s);
    MostraBotao(B_Novo, false);
    B_Grava->setText(u"&Sincronizar"_s);
    B_Grava->setToolTip(u"Envia Ciencia da Operação para verificar situação da nota"_s);
    MostraBotao(B_Grava, false);
    Q_Historico.SQL.SetText(u"SELECT H.*,\n"
                            u"       DECODE(H.EVENTO, '1', 'Confirmação da Operação', 'CO', 'Confirmação da "
                            u"Operação',\n"
                            u"              '2', 'Ciência da Operação', 'CC', 'Ciência da Operação',\n"
                            u"              '3', 'Desconhecimento', 'DO', 'Desconhecimento',\n"
                            u"              '4', 'Operação não Realizada', 'OR', 'Operação não Realizada',\n"
                            u"              'X', 'Desacordo', NULL) DESCR_EVENTO\n"
                            u"  FROM KORDA_NFE.HISTORICO_MANIFESTO H\n"
                            u" WHERE H.CHAVE_ACESSO = :CHAVE\n"
                            u" ORDER BY H.DATA_EVENTO DESC, H.ID_HISTORICO_MANIFESTO DESC"_s);
    Q_Historico.SetCachedUpdates(true);

    auto* caixa = new QVBoxLayout(Panel_Client);
    view_Historico = ui::create<ui::DataGrid>(Panel_Client, u"view_Historico"_s);
    for (const auto& [campo, titulo] :
         {std::pair{u"CHAVE_ACESSO", u"Chave"}, std::pair{u"DESCR_EVENTO", u"Evento"},
          std::pair{u"DATA_EVENTO", u"Data Evento"}, std::pair{u"USUARIO", u"Usuário"},
          std::pair{u"JUSTIFICATIVA", u"Justificativa"}, std::pair{u"EVENTO", u"Cód. Evento"},
          std::pair{u"ID_HISTORICO_MANIFESTO", u"Id"}}) {
        const int i = view_Historico->addColumn(QString::fromUtf16(campo), QString::fromUtf16(titulo));
        view_Historico->Columns(i).ReadOnly = true;
        view_Historico->Columns(i).Visible =
            QStringView(campo) != u"EVENTO" && QStringView(campo) != u"ID_HISTORICO_MANIFESTO";
    }
    view_Historico->applyColumns();
    view_Historico->setDataSource(&DS_Historico);
    caixa->addWidget(view_Historico, 1);
    Panel_Retorno = ui::create<QLabel>(Panel_Client, u"Panel_Retorno"_s);
    Panel_Retorno->setText(u"   Retorno Web Service"_s);
    caixa->addWidget(Panel_Retorno);
    DBMemo1 = ui::create<ui::DataMemo>(Panel_Client, u"DBMemo1"_s);
    DBMemo1->setMaxLength(512);
    DBMemo1->setReadOnly(true);
    DBMemo1->setDataSource(&DS_Historico);
    DBMemo1->setDataField(u"WEBSERVICE_RETORNO"_s);
    caixa->addWidget(DBMemo1);
}

TF_HistoricoManifesto::~TF_HistoricoManifesto()
{
    view_Historico->setDataSource(nullptr);
    DBMemo1->setDataSource(nullptr);
    if (F_HistoricoManifesto == this)
        F_HistoricoManifesto = nullptr;
}

void TF_HistoricoManifesto::B_GravaClick(QObject*)
{
    chave = Q_Historico.ParamByName(u"CHAVE"_s).AsString();
    Q_Historico.Close();
    Q_Historico.ParamByName(u"CHAVE"_s).SetAsString(chave);
    Q_Historico.Open();
}

void AbreHistoricoManifesto(QWidget* Owner, const QString& Chave, bool Sincronizar, const QString& Especie,
                            const QString& Empresa)
{
    auto* f = new TF_HistoricoManifesto(Owner);
    const std::unique_ptr<TF_HistoricoManifesto> dono(f);
    F_HistoricoManifesto = f;
    MostraBotao(f->B_Grava, Sincronizar);
    if (Sincronizar) {
        f->sEspecie = Especie;
        f->empresa = Empresa;
    }
    f->Q_Historico.ParamByName(u"CHAVE"_s).SetAsString(Chave);
    f->Q_Historico.Open();
    f->ShowModal();
}
