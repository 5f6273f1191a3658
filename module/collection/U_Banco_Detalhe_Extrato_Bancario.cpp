// The statement-mapping editor of the bank detail.
#include "module/collection/U_Banco_Detalhe_Extrato_Bancario.h"

#include "module/collection/U_Banco_Apoio.h"
#include "module/collection/U_Banco_Detalhe.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <tuple>

using namespace Qt::StringLiterals;

TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario = nullptr;

namespace u_banco_detalhe_extrato {

// The history's description beside its code: shown, never typed into.
ui::DataEdit* Descricao(QWidget* dono, const char* nome, db::DataSource* ds, const char* campo)
{
    auto* e = banco_apoio::EditCampo(dono, nome, ds, campo);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->dataLink().ReadOnly = true;
    return e;
}

} // namespace u_banco_detalhe_extrato

TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(TF_Banco_Detalhe& Detalhe)
    : TF_DetailGrid2(&Detalhe)
    , m_detalhe(Detalhe)
{
    setObjectName(u"F_Banco_Detalhe_Extrato_Bancario"_s);
    setWindowTitle(u"Banco Extrato Bancário"_s);
    db::DataSource* ds = &Detalhe.DS_HistConcBanco;
    auto* g = new QGridLayout(Panel_Client);
    using banco_apoio::EditCampo;
    using u_banco_detalhe_extrato::Descricao;
    g->addWidget(new QLabel(u"Descrição"_s, Panel_Client), 0, 0);
    DBEdit1 = EditCampo(Panel_Client, "DBEdit1", ds, "HISTORICO_CORRESPONDENTE");
    DBEdit1->setCharCase(ui::CharCase::ecUpperCase);
    g->addWidget(DBEdit1, 0, 1, 1, 3);
    // The credit and the debit history: code, its search and its description.
    const auto historico = [&](int linha, const QString& caption, const char* edit, const char* campo,
                               const char* botao, const char* texto, const char* descricao) {
        g->addWidget(new QLabel(caption, Panel_Client), linha, 0);
        auto* e = EditCampo(Panel_Client, edit, ds, campo);
        g->addWidget(e, linha, 1);
        auto* b = ui::create<QToolButton>(Panel_Client, QString::fromUtf8(botao));
        b->setText(u"..."_s);
        b->setFocusPolicy(Qt::NoFocus);
        g->addWidget(b, linha, 2);
        auto* t = Descricao(Panel_Client, texto, ds, descricao);
        g->addWidget(t, linha, 3);
        return std::tuple{e, b, t};
    };
    std::tie(DBEdit2, SpeedButton1, DBText1) =
        historico(1, u"Histórico Bancário Crédito"_s, "DBEdit2", "CODIGO_HISTORICO_BANCARIO", "SpeedButton1",
                  "DBText1", "DESC_HIST_CRE");
    std::tie(DBEdit3, SpeedButton2, DBText2) =
        historico(2, u"Histórico Bancário Débito"_s, "DBEdit3", "CODIGO_HISTORICO_BANCARIO_DEB",
                  "SpeedButton2", "DBText2", "DESC_HIST_DEB");
    DBCheckBox1 =
        banco_apoio::CheckCampo(Panel_Client, "DBCheckBox1", u"Atualiza Extrato"_s, ds, "ATUALIZA_EXTRATO");
    g->addWidget(DBCheckBox1, 3, 1, 1, 3);
    DBRadioGroup1 = ui::create<ui::DataRadioGroup>(Panel_Client, u"DBRadioGroup1"_s);
    DBRadioGroup1->setTitle(u"Forma Busca"_s);
    DBRadioGroup1->setItems({u"Texto Exato"_s, u"Texto Iniciado Por"_s});
    DBRadioGroup1->setValues({u"0"_s, u"1"_s});
    DBRadioGroup1->setDataSource(ds);
    DBRadioGroup1->setDataField(u"FORMA_BUSCA_HIST_BANCARIO"_s);
    g->addWidget(DBRadioGroup1, 4, 1, 1, 3);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);

    ui::events(DBEdit2).OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    ui::events(DBEdit3).OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    LigaClique(SpeedButton1, [this](QObject* s) { SpeedButton1Click(s); });
    LigaClique(SpeedButton2, [this](QObject* s) { SpeedButton2Click(s); });
    for (auto [edit, botao] : {std::pair{DBEdit2, SpeedButton1}, std::pair{DBEdit3, SpeedButton2}})
        ui::events(edit).OnKeyDown = [b = botao](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3) {
                key = 0;
                b->click();
            }
        };
    FirstTabField = DBEdit1;
    resize(560, 260);
}

void TF_Banco_Detalhe_Extrato_Bancario::B_NovoClick(QObject* Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    banco_apoio::Foca(DBEdit1);
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit(QObject*)
{
    HistoricoExit(DBEdit2, u"CODIGO_HISTORICO_BANCARIO"_s, u"DESC_HIST_CRE"_s, u"C"_s);
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit3Exit(QObject*)
{
    HistoricoExit(DBEdit3, u"CODIGO_HISTORICO_BANCARIO_DEB"_s, u"DESC_HIST_DEB"_s, u"D"_s);
}

void TF_Banco_Detalhe_Extrato_Bancario::SpeedButton1Click(QObject*)
{
    PesquisaHistorico(DBEdit2, u"CODIGO_HISTORICO_BANCARIO"_s, u"C"_s);
}

void TF_Banco_Detalhe_Extrato_Bancario::SpeedButton2Click(QObject*)
{
    PesquisaHistorico(DBEdit3, u"CODIGO_HISTORICO_BANCARIO_DEB"_s, u"D"_s);
}

void TF_Banco_Detalhe_Extrato_Bancario::HistoricoExit(ui::DataEdit* Edit, const QString& Campo,
                                                      const QString& Descricao, const QString& Tipo)
{
    db::Query& q = m_detalhe.Q_HistConcBanco;
    if (!banco_apoio::Editando(q))
        return;
    const db::Field& codigo = q.FieldByName(Campo);
    if (codigo.IsNull() || codigo.AsString().trimmed().isEmpty()) {
        q.FieldByName(Descricao).Clear();
        return;
    }
    const auto h =
        banco_apoio::Consulta(u"SELECT H.DESCRICAO, E.TIPO\n"
                              u"  FROM KORDA_FIN.HISTORICO_BANCARIO H, KORDA_FIN.ESPECIE_MOVIMENTO E\n"
                              u" WHERE E.CODIGO_ESPECIE_MOVIMENTO(+) = H.CODIGO_ESPECIE_MOVIMENTO\n"
                              u"   AND H.CODIGO_HISTORICO_BANCARIO = :CODIGO"_s,
                              {{"CODIGO", codigo.Value()}});
    const auto recusa = [&](const QString& texto) {
        banco_apoio::Informacao(texto);
        banco_apoio::Foca(Edit);
        rtl::Abort();
    };
    if (h->IsEmpty())
        recusa(u"Histórico Bancário Inexistente."_s);
    if (h->FieldByName(u"TIPO"_s).AsString() != Tipo)
        recusa(Tipo == u"C" ? u"Histórico Bancário não é do tipo 'Crédito'."_s
                            : u"Histórico Bancário não é do tipo 'Débito'."_s);
    q.FieldByName(Descricao).SetValue(h->FieldByName(u"DESCRICAO"_s).Value());
}

void TF_Banco_Detalhe_Extrato_Bancario::PesquisaHistorico(ui::DataEdit* Edit, const QString& Campo,
                                                          const QString& Tipo)
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.Clear();
    // The kind is the field's own letter, never typed text.
    p.Query.SQL.Add(u"SELECT H.DESCRICAO \"Descrição\", H.CODIGO_HISTORICO_BANCARIO \"Código\"\n"
                    u"  FROM KORDA_FIN.HISTORICO_BANCARIO H, KORDA_FIN.ESPECIE_MOVIMENTO E\n"
                    u" WHERE E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
                    u"   AND E.TIPO = '"_s +
                    Tipo +
                    u"'\n"
                    u"   AND H.DESCRICAO LIKE :wordsearch"_s);
    p.ResultField = 2;
    p.WordSearch = true;
    const rtl::Variant codigo = p.Open();
    if (codigo.isNull())
        return;
    db::Query& q = m_detalhe.Q_HistConcBanco;
    if (!banco_apoio::Editando(q))
        q.Edit();
    q.FieldByName(Campo).SetValue(codigo);
    HistoricoExit(Edit, Campo,
                  Campo == u"CODIGO_HISTORICO_BANCARIO" ? u"DESC_HIST_CRE"_s : u"DESC_HIST_DEB"_s, Tipo);
}
