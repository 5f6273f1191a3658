// "Manifestação" of the "Importação XML" tab: the recipient's manifest of
// the selected NF-e, or the disagreement with the selected CT-e, sent one key
// at a time and recorded in the manifest history.
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo_ImportacaoXml.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/xml_import/U_Notas_Destinadas_Mde.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/edoc/Component.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <memory>

namespace {

constexpr int itemDesacordo = 4;
constexpr int itemCancelamentoDesacordo = 5;
constexpr int maximoChaves = 50;

// The keys of the selected rows, the kind of the last one and what the
// manifest needs to know of the mixture.
struct TSelecaoManifesto {
    QStringList Chaves;
    QString Especie;
    QString Referencia; // the first non-empty event description of a CT-e, upper case
    bool EventosMisturados = false;
    bool EspeciesMisturadas = false;
};

TSelecaoManifesto LeSelecao(const ui::DatasetModel& m)
{
    TSelecaoManifesto s;
    for (int i = 0; i < m.rowCount(); ++i) {
        if (m.valueAt(i, QStringLiteral("check")).toString() != u"1")
            continue;
        const QString especie = m.valueAt(i, QStringLiteral("ESPECIE")).toString();
        if (!s.Especie.isEmpty() && especie != s.Especie)
            s.EspeciesMisturadas = true;
        s.Especie = especie;
        s.Chaves << m.valueAt(i, QStringLiteral("CHAVE")).toString();
        if (especie != u"CTE")
            continue;
        const QString descricao = m.valueAt(i, QStringLiteral("MDEDESCRICAO")).toString().toUpper();
        if (s.Referencia.isEmpty())
            s.Referencia = descricao;
        else if (descricao != s.Referencia && (descricao == u"DESACORDO" || s.Referencia == u"DESACORDO"))
            s.EventosMisturados = true;
    }
    return s;
}

// The progress bar shows while the keys are sent, however the loop ends.
struct TProgresso {
    QProgressBar* barra;
    ~TProgresso() { barra->hide(); }
};

} // namespace

void TF_Nota_Entrada_Novo::b_mdeClick(QObject*)
{
    if (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())
        return;
    if (ContaSelecionadas() == 0) {
        RegistraResultadoImportacao(QStringLiteral("Nenhuma nota foi selecionada para Manifestar!"), Qt::red);
        return;
    }
    ConectaEDoc();

    auto* f = new TF_Notas_Destinadas_Mde(this);
    const std::unique_ptr<TF_Notas_Destinadas_Mde> dono(f);
    F_Notas_Destinadas_Mde = f;
    f->edFuso->setText(Q_ParametrosEDoc.FieldByName(QStringLiteral("FUSO_HORARIO")).AsString());
    f->Memo1->clear();
    const TSelecaoManifesto s = LeSelecao(*grd_ImportacaoXml->model());
    f->Memo1->setPlainText(s.Chaves.join(u'\n'));

    redtResultado->clear();
    if (s.Chaves.size() < 1 || s.Chaves.size() > maximoChaves) {
        RegistraResultadoImportacao(QStringLiteral("Selecione no mímino 1 chave e no máximo 50 chaves."),
                                    Qt::red);
        return;
    }
    // "Selecionar Todos" may mix the kinds; each key must go as its own kind.
    if (s.EspeciesMisturadas) {
        RegistraResultadoImportacao(QStringLiteral("Não é permitido selecionar NF-e e CTe simultaneamente!"),
                                    Qt::red);
        return;
    }
    if (s.Especie == u"NFE") {
        f->ComboBox1->setCurrentIndex(0);
        f->ComboBox1->setEnabled(true);
        f->ComboBox1->removeItem(itemCancelamentoDesacordo);
        f->ComboBox1->removeItem(itemDesacordo);
    } else {
        if (s.EventosMisturados) {
            RegistraResultadoImportacao(
                QStringLiteral(
                    "As chaves selecionadas estão com situação MDe Diferentes. Por favor verifique!"),
                Qt::red);
            return;
        }
        f->ComboBox1->setCurrentIndex(s.Referencia != u"DESACORDO" ? itemDesacordo
                                                                   : itemCancelamentoDesacordo);
        f->ComboBox1->setEnabled(false);
    }
    if (f->ShowModal() == ui::mrOk)
        EnviaManifestoDestinatario(
            s.Especie, Q_ImportaXML.FieldByName(QStringLiteral("ARQUIVO_XML_INVALIDO")).AsString(),
            Q_ImportaXML.FieldByName(QStringLiteral("CIENCIAOPERACAO_CONFIRMADA")).AsString());
}

void TF_Nota_Entrada_Novo::EnviaManifestoDestinatario(const QString& Especie, const QString&, const QString&)
{
    TF_Notas_Destinadas_Mde* f = F_Notas_Destinadas_Mde;
    if (!f)
        return;
    ui::HourglassCursor ampulheta;
    redtResultado->clear();
    const QStringList linhas = f->Memo1->toPlainText().split(u'\n');
    ProgressBar1->setMaximum(int(linhas.size()) - 1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const TProgresso progresso{ProgressBar1};
    const int item = f->ComboBox1->currentIndex();
    const int empresa = int(Dados.EmpresaSelecionada());
    const bool nfe = Especie == u"NFE";

    for (int i = 0; i < linhas.size(); ++i) {
        const QString chave = linhas[i].trimmed();
        if (chave.isEmpty())
            continue;
        ProgressBar1->setValue(i);
        if (!nfe && item == itemCancelamentoDesacordo) {
            // No cancellation of a disagreement is sent from here: say so
            // instead of ending as if something had been done.
            RegistraResultadoImportacao(QStringLiteral("Manifesto da Chave ") + chave +
                                            QStringLiteral(" - Cancelamento Desacordo não enviado à Sefaz!"),
                                        Qt::red);
            continue;
        }
        const QString evento = CodigoEventoManifesto(item);
        const QString dataHora =
            ValorSQL(Data_Base,
                     QStringLiteral("select to_char(current_date, 'RRRR-MM-DD')||'T'||"
                                    "to_char(current_date, 'HH24:MI:SS') as data_hora_evento from dual"))
                .toString();
        QString justificativa;
        QString retorno;
        TRetornoManager lido;
        if (nfe) {
            if (item == 2 || item == 3)
                justificativa = f->Memo2->toPlainText();
            RegistraResultadoImportacao(QStringLiteral("Chave: ") + chave, Qt::black);
            RegistraResultadoImportacao(QStringLiteral("Enviando MDe a Sefaz..."), Qt::blue);
            const std::unique_ptr<edoc::DocumentComponent> componente = CriaComponenteNFe(empresa);
            edoc::RecipientEvent e;
            e.kind = evento.toInt();
            e.accessKey = chave;
            e.recipientCnpj = componente->cnpj;
            e.justification = justificativa;
            e.dateTime = dataHora;
            e.sequence = 1;
            e.timeZone = RetornaFusoHorario(componente->uf);
            e.authority = QStringLiteral("91");
            retorno = componente->sendRecipientEvent(e);
            lido = LeRetornoSefaz(retorno).value_or(TRetornoManager());
        } else {
            justificativa = f->Memo2->toPlainText();
            const std::unique_ptr<edoc::DocumentComponent> componente = CriaComponenteCTe(empresa);
            retorno = componente->sendDisagreement(chave, dataHora + RetornaFusoHorario(componente->uf),
                                                   justificativa, QStringLiteral("01"));
            lido = LeRetornoEventoCTe(retorno).value_or(TRetornoManager());
        }
        const QString linha = QStringLiteral("Manifesto da Chave ") + chave + QStringLiteral(" - ") +
                              lido.descricaoSituacao + QStringLiteral("!");
        const bool aceito =
            lido.situacao == u"135" || (nfe && lido.situacao == u"573") || (!nfe && lido.situacao == u"631");
        if (!aceito) {
            RegistraResultadoImportacao(linha, Qt::red);
            continue;
        }
        // The justification sent is the one recorded.
        db::Params p;
        p.CreateParam(QStringLiteral("pv_chave")).SetAsString(chave);
        p.CreateParam(QStringLiteral("pv_manifesto_tipo")).SetAsString(evento);
        p.CreateParam(QStringLiteral("pv_justificativa")).SetAsString(justificativa);
        p.CreateParam(QStringLiteral("vv_webservice_retorno")).SetAsString(retorno);
        Data_Base.Execute(
            QStringLiteral("BEGIN\n"
                           "   insert into korda_nfe.historico_manifesto (id_historico_manifesto, "
                           "chave_acesso, data_evento, evento, justificativa, usuario, "
                           "webservice_retorno)\n"
                           "   values (korda_nfe.sq_historico_manifesto.nextval, :pv_chave, sysdate, "
                           ":pv_manifesto_tipo, :pv_justificativa, user, :vv_webservice_retorno);\n"
                           "END;"),
            p);
        RegistraResultadoImportacao(linha, Qt::darkGreen);
    }
}
