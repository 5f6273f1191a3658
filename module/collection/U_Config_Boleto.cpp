// The field-row editor of a barcode type.
#include "module/collection/U_Config_Boleto.h"

#include "module/collection/U_Banco_Apoio.h"
#include "module/collection/U_TipoCodBar.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

TF_Config_Boleto* F_Config_Boleto = nullptr;

TF_Config_Boleto::TF_Config_Boleto(TF_TipoCodBar& Tipo)
    : TF_DetailGrid2(&Tipo)
    , m_tipo(Tipo)
{
    setObjectName(u"F_Config_Boleto"_s);
    setWindowTitle(u"Detalhes Pagamento Eletrônico"_s);
    db::DataSource* ds = &Tipo.DS_Config_Boleto;
    auto* g = new QGridLayout(Panel_Client);
    const auto campo = [&](const char* nome, const QString& caption, const char* field) {
        const int linha = g->rowCount();
        g->addWidget(new QLabel(caption, Panel_Client), linha, 0);
        auto* e = ui::create<ui::DataEdit>(Panel_Client, QString::fromUtf8(nome));
        e->setDataSource(ds);
        e->setDataField(QString::fromUtf8(field));
        g->addWidget(e, linha, 1);
        return e;
    };
    DBEdit1 = campo("DBEdit1", u"Ordem"_s, "ORDEM");
    DBEdit2 = campo("DBEdit2", u"Campo"_s, "NOME_CAMPO");
    SpeedButton1 = ui::create<QToolButton>(Panel_Client, u"SpeedButton1"_s);
    SpeedButton1->setText(u"..."_s);
    SpeedButton1->setToolTip(u"Pesquisa Proprietário"_s);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    g->addWidget(SpeedButton1, 1, 2);
    DBEdit3 = campo("DBEdit3", u"Descrição"_s, "DESCRICAO");
    DBEdit4 = campo("DBEdit4", u"Posição"_s, "POSICAO");
    DBEdit5 = campo("DBEdit5", u"Tamanho"_s, "TAMANHO");
    for (ui::DataEdit* e : {DBEdit1, DBEdit4, DBEdit5})
        e->setValidator(new QIntValidator(0, 99999, e));
    DBRadioGroup1 = ui::create<ui::DataRadioGroup>(Panel_Client, u"DBRadioGroup1"_s);
    DBRadioGroup1->setTitle(u" Tipo "_s);
    DBRadioGroup1->setItems({u"Código Barra"_s, u"Linha Digitável"_s});
    DBRadioGroup1->setValues({u"0"_s, u"1"_s});
    DBRadioGroup1->setDataSource(ds);
    DBRadioGroup1->setDataField(u"TIPO"_s);
    g->addWidget(DBRadioGroup1, g->rowCount(), 0, 1, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(g->rowCount(), 1);
    ui::events(DBEdit2).OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    ui::events(DBEdit2).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            SpeedButton1->click();
        }
    };
    LigaClique(SpeedButton1, [this](QObject* s) { SpeedButton1Click(s); });
    FirstTabField = DBEdit2;
    resize(460, 260);
}

void TF_Config_Boleto::DBEdit2Exit(QObject*)
{
    db::Query& q = m_tipo.Q_Config_Boleto;
    const QString nome = q.FieldByName(u"NOME_CAMPO"_s).AsString().trimmed();
    if (nome.isEmpty())
        return;
    if (!CampoModalidadeValido(nome)) {
        banco_apoio::Erro(u"Nome de Campo Inválido!"_s);
        return;
    }
    if (q.State() == db::DataSetState::Insert && q.FieldByName(u"DESCRICAO"_s).AsString().isEmpty())
        q.FieldByName(u"DESCRICAO"_s).SetAsString(nome);
}

void TF_Config_Boleto::SpeedButton1Click(QObject*)
{
    banco_apoio::Foca(DBEdit2);
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.Clear();
    p.Query.SQL.Add(u"SELECT COLUMN_NAME \"Nome do Campo\"\n"
                    u"  FROM ALL_TAB_COLUMNS\n"
                    u" WHERE OWNER = 'KORDA_FIN'\n"
                    u"   AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'\n"
                    u" ORDER BY COLUMN_NAME"_s);
    p.ResultField = 1;
    p.WordSearch = false;
    const rtl::Variant nome = p.Open();
    if (nome.isNull())
        return;
    db::Query& q = m_tipo.Q_Config_Boleto;
    if (!banco_apoio::Editando(q))
        q.Edit();
    q.FieldByName(u"NOME_CAMPO"_s).SetValue(nome);
}
