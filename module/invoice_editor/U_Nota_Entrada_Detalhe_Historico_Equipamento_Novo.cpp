#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"

#include "module/invoice_editor/U_Nota_Entrada_Equipamento.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/db/Database.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo =
    nullptr;

// FormCreate: the asset edit is the first field.
TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(
    QWidget* AOwner, TNota_Entrada_Equipamento& Secao)
    : TF_DetailGrid2(AOwner)
    , m_secao(Secao)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo"_s);
    setWindowTitle(u"Detalhes Histórico do Equipamento"_s);
    auto* grade = new QGridLayout(Panel_Client);
    grade->addWidget(new QLabel(u"Bem"_s, Panel_Client), 0, 0);
    DBEdit4 = ui::create<ui::DataEdit>(Panel_Client, u"DBEdit4"_s);
    DBEdit4->setDataSource(&Secao.DS_HistoricoEquip);
    DBEdit4->setDataField(u"CODIGO_BEM"_s);
    grade->addWidget(DBEdit4, 0, 1);
    b_equipamento = ui::create<QToolButton>(Panel_Client, u"b_equipamento"_s);
    b_equipamento->setText(u"..."_s);
    grade->addWidget(b_equipamento, 0, 2);
    DBText1 = ui::create<ui::DataEdit>(Panel_Client, u"DBText1"_s);
    DBText1->setDataSource(&Secao.DS_HistoricoEquip);
    DBText1->setDataField(u"DESCRICAO"_s);
    DBText1->setReadOnly(true);
    DBText1->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(DBText1, 0, 3);
    grade->addWidget(new QLabel(u"Observações"_s, Panel_Client), 1, 0);
    DBMemo1 = ui::create<ui::DataMemo>(Panel_Client, u"DBMemo1"_s);
    DBMemo1->setDataSource(&Secao.DS_HistoricoEquip);
    DBMemo1->setDataField(u"OBSERVACOES"_s);
    DBMemo1->setMaxLength(512);
    grade->addWidget(DBMemo1, 1, 1, 1, 3);
    grade->setColumnStretch(3, 1);

    LigaClique(b_equipamento, [this](QObject* s) { b_equipamentoClick(s); });
    ui::events(DBEdit4).OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    ui::events(DBEdit4).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            b_equipamento->click();
        }
    };
    FirstTabField = DBEdit4;
}

TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::~TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo()
{
    if (F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo == this)
        F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::DBEdit4Exit(QObject*)
{
    db::Query& notas = m_secao.Q_HistoricoEquip;
    db::Query bem(m_secao.Nota().GetDatabase());
    bem.SQL.SetText(u"SELECT ID_BEM, CODIGO_BEM, DESCRICAO FROM ("_s +
                    TNota_Entrada_Equipamento::SqlBensNota() + u") WHERE CODIGO_BEM = :CODIGO_BEM"_s);
    bem.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(m_secao.Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    bem.ParamByName(u"CODIGO_BEM"_s).SetAsString(notas.FieldByName(u"CODIGO_BEM"_s).AsString());
    bem.Open();
    if (bem.IsEmpty()) {
        ui::MessageDlg(u"Bem Inválido! Não existe lançamento para o mesmo nesta nota !"_s, ui::mtInformation,
                       ui::mbOK);
        if (DBEdit4->isVisible())
            DBEdit4->setFocus();
        rtl::Abort();
    }
    if (!vinculos::Editando(notas))
        notas.Edit();
    for (const char* campo : {"CODIGO_BEM", "ID_BEM", "DESCRICAO"})
        notas.FieldByName(QString::fromUtf8(campo))
            .SetValue(bem.FieldByName(QString::fromUtf8(campo)).Value());
}

void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::b_equipamentoClick(QObject*)
{
    DBEdit4->setFocus();
    vinculos::Pesquisa<TF_PesquisaGlobal> pesquisa(F_PesquisaGlobal);
    pesquisa->Query.Close();
    pesquisa->Query.SQL.SetText(
        u"SELECT CODIGO_BEM \"Código\", DESCRICAO \"Descrição\", ID_BEM \"Código Identificador\"\n"
        u"  FROM ("_s +
        TNota_Entrada_Equipamento::SqlBensNota() +
        u")\n WHERE UPPER(DESCRICAO) LIKE UPPER(:wordsearch)\n ORDER BY DESCRICAO"_s);
    pesquisa->Query.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(m_secao.Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    pesquisa->Query.ParamByName(u"wordsearch"_s).SetAsString(u"%"_s);
    pesquisa->ResultField = 1;
    pesquisa->WordSearch = true;
    const rtl::Variant codigo = pesquisa->Open();
    if (codigo.isNull())
        return;
    db::Query& notas = m_secao.Q_HistoricoEquip;
    if (!vinculos::Editando(notas))
        notas.Edit();
    notas.FieldByName(u"CODIGO_BEM"_s).SetValue(codigo);
    DBEdit4Exit(DBEdit4);
}
