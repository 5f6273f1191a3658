#include "module/invoice_entry/U_NFe.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/framework/U_Utilitarios.h"
#include "module/framework/U_Utilitarios_Hash.h"
#include "module/invoice_entry/U_NFe_Layout.h"
#include "module/invoice_entry/U_NFe_Msg.h"
#include "module/invoice_entry/U_NFe_SQL.h"
#include "module/invoice_entry/U_NFe_SQL_Gado.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

using namespace Qt::StringLiterals;

TF_NFe* F_NFe = nullptr;

namespace {

constexpr int LimiteInformacoes = 4344;

// Runs a database step; any error becomes the step's text, a carriage
// return and the error's own message.
template <class F> void guarda(const QString& Texto, F&& Passo)
{
    try {
        Passo();
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        throw Excecao(Texto + u'\r' + MensagemDe(e));
    }
}

QString texto(const db::Query& Q, const QString& Campo)
{
    return Q.FieldByName(Campo).AsString();
}

// Characters a file name cannot hold.
QString semCaracteresInvalidos(QString Texto)
{
    for (QChar c : u"\\/:*?\"<>|")
        Texto.remove(c);
    return Texto;
}

bool tipoSaida(const QString& tpnf)
{
    return tpnf == u"F" || tpnf == u"A" || tpnf == u"DE";
}

} // namespace

struct TF_NFe::Parametros {
    QString Pasta;
    int Ambiente = 0;
    QString Ip;
    QString Porta;
    int TipoEmissor = 0;
    int ImprimeConferencia = 0;
};

struct TF_NFe::Execucao {
    QString tpnf;
    double nfini = -1;
    int funcaoEmissor = 0;
    Parametros P;
    TMnota Encontradas;
    QList<int> Processadas;
    QString Texto;
    qint64 Menor = 999999999;
    qint64 Maior = 0;
    int j = 0;
    QString Sufixo;
};

TF_NFe::TF_NFe(QWidget* AOwner)
    : ui::Form(AOwner)
{
    setObjectName(u"F_NFe"_s);
    setWindowTitle(u" Nota Fiscal Eletrônica"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(263, 114);
    auto label = [&](const QString& nome, const QString& caption, int top) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(nome);
        l->setGeometry(16, top, 240, 16);
        l->setVisible(false);
        return l;
    };
    lblBuscandoNFs = label(u"lblBuscandoNFs"_s, u"Buscando dados das Notas Fiscais"_s, 10);
    lblMontandoNFe = label(u"lblMontandoNFe"_s, u"Montando estrutura do arquivo NFe"_s, 30);
    lblGravandoNFe = label(u"lblGravandoNFe"_s, u"Gravando arquivo NFe"_s, 50);
    GaugeProgressao = new QProgressBar(this);
    GaugeProgressao->setObjectName(u"GaugeProgressao"_s);
    GaugeProgressao->setGeometry(16, 78, 231, 20);
    GaugeProgressao->setStyleSheet(u"QProgressBar::chunk { background: blue; }"_s);
    GaugeProgressao->setValue(0);

    db::Database* banco = &BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    for (auto* q : {&Q_NF, &Q_NFItem, &Q_NF_Referenciadas, &Q_Lista, &Q_infCpl, &Q_Titulo, &Q_TotalNFP,
                    &Q_NPR, &Q_Log, &Q_Relatorio, &Q_RelatorioItens, &Q_RelatorioFatura})
        *q = std::make_unique<db::Query>(banco);
    Q_infCpl->SQL.SetText(SQL_infCpl());
    Q_Titulo->SQL.SetText(SQL_Titulo());
    Q_TotalNFP->SQL.SetText(nfe_sql::SQL_TotalNFP());
    Q_NPR->SQL.SetText(nfe_sql::SQL_NPR());
    Q_Relatorio->SQL.SetText(SQL_Relatorio());
    Q_RelatorioItens->SQL.SetText(SQL_RelatorioItens());
    Q_RelatorioFatura->SQL.SetText(SQL_RelatorioFatura());
    criaRelatorio();
    F_NFe = this;
}

TF_NFe::~TF_NFe()
{
    if (F_NFe == this)
        F_NFe = nullptr;
}

void TF_NFe::destaca(QLabel* Label, bool Negrito)
{
    QFont f = Label->font();
    f.setBold(Negrito);
    Label->setFont(f);
    if (Negrito)
        Label->setVisible(true);
    QCoreApplication::processEvents();
}

void TF_NFe::leParametros(Parametros& P)
{
    db::Query q(Q_NF->GetDatabase());
    q.SQL.SetText(SQL_ParametrosNFe());
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(EmpresaAtual());
    q.Open();
    if (q.IsEmpty())
        return;
    P.Pasta = texto(q, u"PASTA_DESTINO_NFE"_s);
    P.Ambiente = int(q.FieldByName(u"IDENTIFICACAO_AMBIENTE_NFE"_s).AsInteger());
    P.Ip = texto(q, u"IP_NFE"_s).trimmed();
    P.Porta = texto(q, u"PORTA_NFE"_s).trimmed();
    P.TipoEmissor = int(q.FieldByName(u"TIPO_EMISSOR"_s).AsInteger());
    P.ImprimeConferencia = int(q.FieldByName(u"IMPRIME_DANFE_CONFERENCIA"_s).AsInteger());
}

void TF_NFe::buscaNotas(Execucao& E, const TNronf& Notas)
{
    LimpaClausulaIn(1);
    const QString lista = ConsultasNFe(E.tpnf).Lista;
    if (lista.isEmpty())
        throw db::DbError(900, u"ORA-00900: invalid SQL statement"_s);
    Q_Lista->SQL.SetText(lista);
    for (int nota : Notas) {
        InsereClausulaIn(1, rtl::Variant(nota));
        Q_Lista->Close();
        Q_Lista->ParamByName(u"SEQUENCIAL_NOTA"_s).SetValue(rtl::Variant(nota));
        Q_Lista->Open();
        if (!Q_Lista->IsEmpty())
            E.Encontradas.append(std::array<QString, 4>{QString::number(nota), texto(*Q_Lista, u"NOTA"_s),
                                                        texto(*Q_Lista, u"SERIE"_s),
                                                        texto(*Q_Lista, u"DESTINATARIO"_s)});
    }
    Q_Lista->Close();
}

QString TF_NFe::informacoesAdicionais(const Execucao& E)
{
    QString adicional;
    if (E.tpnf == u"F" || E.tpnf == u"A" || E.tpnf == u"DE" || E.tpnf == u"FE" || E.tpnf == u"DS") {
        guarda(u" - Erro ao selecionar as informações adicionais da nota: "_s, [&] {
            Q_infCpl->Close();
            Q_infCpl->ParamByName(u"SEQUENCIAL_NOTA"_s)
                .SetValue(Q_NF->FieldByName(u"SEQUENCIAL_NOTA"_s).Value());
            Q_infCpl->ParamByName(u"CODIGO_EMPRESA"_s)
                .SetValue(Q_NF->FieldByName(u"CODIGO_EMPRESA"_s).Value());
            Q_infCpl->ParamByName(u"TPNF"_s).SetValue(rtl::Variant(E.tpnf));
            Q_infCpl->Open();
            for (Q_infCpl->First(); !Q_infCpl->Eof(); Q_infCpl->Next())
                adicional += texto(*Q_infCpl, u"OBSERVACAO"_s) + u' ';
            Q_infCpl->Close();
            if (E.tpnf == u"FE")
                adicional += notasProdutor();
        });
    }
    return adicional.left(LimiteInformacoes);
}

// The producer invoices' total and the settlement's payment schedule of a
// cattle entry invoice.
QString TF_NFe::notasProdutor()
{
    QString texto;
    Q_TotalNFP->Close();
    for (const char16_t* nome : {u"SEQUENCIAL_NOTA", u"ID_PROPRIEDADE_RURAL", u"ID_ORDEM_COMPRA_GADO"})
        Q_TotalNFP->ParamByName(QString::fromUtf16(nome))
            .SetValue(Q_NF->FieldByName(QString::fromUtf16(nome)).Value());
    Q_TotalNFP->Open();
    if (!Q_TotalNFP->IsEmpty())
        texto += Q_TotalNFP->FieldByName(u"NFP_VALOR_TOTAL"_s).AsString();
    Q_TotalNFP->Close();
    Q_NPR->Close();
    Q_NPR->ParamByName(u"ID_ACERTO"_s).SetValue(Q_NF->FieldByName(u"ID_ACERTO"_s).Value());
    Q_NPR->Open();
    if (!Q_NPR->IsEmpty()) {
        texto += u" Desdobramento da(s) NPR(s).:"_s;
        for (Q_NPR->First(); !Q_NPR->Eof(); Q_NPR->Next())
            texto += Q_NPR->FieldByName(u"NPR"_s).AsString();
    }
    Q_NPR->Close();
    return texto;
}

QString TF_NFe::montaBloco(Execucao& E, qint64 Numero, QString Adicional)
{
    const rtl::Variant sequencial = Q_NF->FieldByName(u"SEQUENCIAL_NOTA"_s).Value();
    QString bloco;
    RegistrosIdentificacao(bloco, *Q_NF, Numero);
    if (!Q_NF_Referenciadas->SQL.Text().isEmpty()) {
        QString titulo;
        guarda(u" - Erro ao selecionar os dados da(s) nota(s) referenciada(s): "_s, [&] {
            Q_NF_Referenciadas->Close();
            Q_NF_Referenciadas->ParamByName(u"SEQUENCIAL_NOTA"_s).SetValue(sequencial);
            Q_NF_Referenciadas->Open();
        });
        if (!Q_NF_Referenciadas->IsEmpty()) {
            const QString tipo = texto(*Q_NF_Referenciadas, u"TIPO"_s);
            if (E.tpnf == u"DS")
                titulo = u"Entrada devolução referente a:"_s;
            else if (E.tpnf == u"A" && tipo == u"D")
                titulo = u"Saída devolução referente a:"_s;
            else if ((E.tpnf == u"DE" || E.tpnf == u"A") && tipo == u"C")
                titulo = u"Nota Complementar referente a:"_s;
            for (Q_NF_Referenciadas->First(); !Q_NF_Referenciadas->Eof(); Q_NF_Referenciadas->Next()) {
                RegistroReferenciada(bloco, *Q_NF_Referenciadas);
                if (E.tpnf == u"DS" || E.tpnf == u"A")
                    titulo += texto(*Q_NF_Referenciadas, u"observacao"_s);
            }
            Adicional =
                QString(Adicional.trimmed() + u' ' + titulo.trimmed()).trimmed().left(LimiteInformacoes);
        }
    }
    RegistrosEmitenteDestinatario(bloco, *Q_NF);
    if (E.tpnf == u"F" && !texto(*Q_NF, u"SEQUENCIAL_LOCAL_ENTREGA"_s).isEmpty())
        RegistroLocalEntrega(bloco, *Q_NF);
    guarda(u" - Erro ao selecionar os dados do(s) item(ns) da nota: "_s, [&] {
        Q_NFItem->Close();
        Q_NFItem->ParamByName(u"SEQUENCIAL_NOTA"_s).SetValue(sequencial);
        Q_NFItem->Open();
    });
    int posicao = 0;
    for (Q_NFItem->First(); !Q_NFItem->Eof(); Q_NFItem->Next())
        RegistrosItem(bloco, *Q_NFItem, ++posicao);
    Q_NFItem->Close();
    RegistrosTotaisTransporte(bloco, *Q_NF, E.tpnf == u"F");
    if (E.tpnf == u"F")
        E.Sufixo = u"(Romaneio_"_s + texto(*Q_NF, u"SEQUENCIAL_ROMANEIO"_s) + u')';
    if (E.tpnf == u"F" || E.tpnf == u"A") {
        guarda(u" - Erro ao selecionar as informações do(s) título(s): "_s, [&] {
            Q_Titulo->Close();
            Q_Titulo->ParamByName(u"SEQUENCIAL_NOTA"_s).SetValue(sequencial);
            Q_Titulo->ParamByName(u"NFAT"_s).SetValue(rtl::Variant(std::int64_t(Numero)));
            Q_Titulo->Open();
        });
        RegistrosFatura(bloco, *Q_Titulo);
        Q_Titulo->Close();
    }
    RegistroInformacoes(bloco, *Q_NF, Adicional);
    return RemoveAcentos(bloco);
}

void TF_NFe::registraLog(const Execucao& E, int Sequencial, const QString& Texto)
{
    const bool saida = tipoSaida(E.tpnf);
    const QString tabela =
        saida ? u"KORDA_MAT.ARQUIVO_TEXTO_NFE"_s : u"KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"_s;
    const QString chave = saida ? u"SEQUENCIAL_NOTA_SAIDA"_s : u"SEQUENCIAL_NOTA_ENTRADA"_s;
    guarda(u" - Erro ao registro de log: "_s, [&] {
        Q_Log->SQL.SetText(u"BEGIN\n"
                           "  UPDATE "_s +
                           tabela +
                           u"\n"
                           "     SET NFE = :NFE, DATA_CRIACAO = SYSDATE, USUARIO_CRIACAO = USER\n"
                           "   WHERE "_s +
                           chave +
                           u" = :SEQUENCIAL;\n"
                           "  IF SQL%ROWCOUNT = 0 THEN\n"
                           "    INSERT INTO "_s +
                           tabela + u" ("_s + chave +
                           u", NFE, DATA_CRIACAO, USUARIO_CRIACAO)\n"
                           "    VALUES (:SEQUENCIAL, :NFE, SYSDATE, USER);\n"
                           "  END IF;\n"
                           "END;"_s);
        Q_Log->ParamByName(u"NFE"_s).SetValue(rtl::Variant(Texto));
        Q_Log->ParamByName(u"SEQUENCIAL"_s).SetValue(rtl::Variant(Sequencial));
        Q_Log->ExecSQL();
    });
}

void TF_NFe::montaNota(Execucao& E)
{
    const rtl::Variant idNota = Q_NF->FieldByName(u"ID_NOTA_FISCAL"_s).Value();
    // An invoice without its electronic document has nothing for the
    // conference print; it is still written.
    if (!idNota.isNull())
        InsereClausulaIn(2, idNota);
    if (E.P.TipoEmissor == 1)
        return;
    GaugeProgressao->setValue(GaugeProgressao->value() + 1);
    ++E.j;
    const int sequencial = int(Q_NF->FieldByName(u"SEQUENCIAL_NOTA"_s).AsInteger());
    E.Processadas.append(sequencial);
    const QString adicional = informacoesAdicionais(E);
    qint64 numero = 0;
    if (E.tpnf == u"F" && E.P.Ambiente == 2 && E.nfini > -1) {
        numero = qint64(E.nfini);
        E.nfini += 1;
    } else {
        numero = Q_NF->FieldByName(u"nNF"_s).AsInteger();
    }
    if (E.P.TipoEmissor != 2)
        return;
    E.Menor = std::min(E.Menor, numero);
    E.Maior = std::max(E.Maior, numero);
    const QString bloco = montaBloco(E, numero, adicional);
    registraLog(E, sequencial, u"NOTA FISCAL|1|\r"_s + bloco);
    E.Texto += bloco;
}

void TF_NFe::gravaArquivo(const Execucao& E)
{
    const QString nome = u"NFe_"_s + QString::number(E.Menor) + u'-' + QString::number(E.Maior) + u'_' +
                         semCaracteresInvalidos(UsuarioBanco()) + u'_' +
                         rtl::FormatDateTime(u"ddmmyyyyhhnnss", DataHoraServidor()) +
                         semCaracteresInvalidos(E.Sufixo) + u".txt"_s;
    const QString caminho = E.P.Pasta + QDir::separator() + nome;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Excecao(arquivo.errorString());
    guarda(u" - Erro ao salvar o arquivo: "_s + nome + u"\rVerifique se o caminho "_s + E.P.Pasta +
               u" está acessível."_s,
           [&] {
               const QByteArray bytes =
                   TextoAnsi(u"NOTA FISCAL|"_s + QString::number(E.j) + u"|\r"_s + E.Texto);
               if (arquivo.write(bytes) != bytes.size() || !arquivo.flush())
                   throw Excecao(arquivo.errorString());
               arquivo.close();
           });
    ui::MessageDlg(u"Arquivo "_s + nome + u" gerado com sucesso!\rSalvo em: "_s + E.P.Pasta,
                   ui::mtInformation, ui::mbOK);
}

void TF_NFe::listaNotasSemArquivo(const Execucao& E)
{
    QStringList processadas;
    for (int n : E.Processadas)
        processadas.append(QString::number(n));
    TMnota semArquivo;
    for (const auto& nota : E.Encontradas) {
        if (!processadas.contains(nota[0]))
            semArquivo.append(
                {nota[0], u"Nota: "_s + nota[1], u"Série: "_s + nota[2], u"Destinatário: "_s + nota[3]});
    }
    if (semArquivo.isEmpty())
        return;
    TF_NFe_Msg dialogo(this);
    F_NFe_Msg = &dialogo;
    dialogo.preencher_grid(semArquivo, int(semArquivo.size()));
    dialogo.ShowModal();
    F_NFe_Msg = nullptr;
}

void TF_NFe::visualizaConferencia(const Execucao& E)
{
    if (ppImage1->visible && ppImage1->tag == 0) {
        ppImage1->tag = 1;
        if (auto logo = LogotipoEmpresa())
            ppImage1->picture = *logo;
    }
    TF_Preview preview(this);
    preview.Execute(*Relatorio);
    if (E.P.TipoEmissor != 1 || !Q_Relatorio->Active() || Q_Relatorio->IsEmpty())
        return;
    if (ui::MessageDlg(u"NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?"_s, ui::mtConfirmation,
                       ui::mbYesNo) == ui::mrYes)
        AbreEndereco(u"http://"_s + E.P.Ip + u':' + E.P.Porta + u"/korda-nfe/"_s);
}

void TF_NFe::gerarNFe(const TNronf& nronf, int count, const QString& tpnf, double nfini, int funcaoEmissor)
{
    try {
        Execucao E;
        E.tpnf = tpnf;
        E.nfini = nfini;
        E.funcaoEmissor = funcaoEmissor;
        const int total = std::clamp(count, 0, int(nronf.size()));
        leParametros(E.P);
        GaugeProgressao->setMaximum(total);
        GaugeProgressao->setValue(0);
        lblBuscandoNFs->setText(total < 2 ? u"Buscando dados da Nota Fiscal"_s
                                          : u"Buscando dados das Notas Fiscais"_s);
        for (QLabel* l : {lblBuscandoNFs, lblMontandoNFe, lblGravandoNFe})
            l->setVisible(false);
        buscaNotas(E, nronf.mid(0, total));

        const TConsultasNFe consultas = ConsultasNFe(tpnf);
        if (consultas.NF.isEmpty())
            throw Excecao(u"Geração do arquivo NF-e não disponível para o tipo de documento "_s + tpnf +
                          u'.');
        Q_NF->SQL.SetText(consultas.NF);
        Q_NFItem->SQL.SetText(consultas.NFItem);
        Q_NF_Referenciadas->SQL.SetText(consultas.Referenciadas);
        destaca(lblBuscandoNFs, true);
        guarda(u" - Erro ao selecionar os dados da(s) nota(s): "_s, [&] {
            Q_NF->Close();
            Q_NF->Open();
        });

        if (!Q_NF->IsEmpty()) {
            if (funcaoEmissor == 1) {
                show();
                destaca(lblBuscandoNFs, false);
                destaca(lblMontandoNFe, true);
            }
            LimpaClausulaIn(2);
            for (Q_NF->First(); !Q_NF->Eof(); Q_NF->Next())
                montaNota(E);
            destaca(lblMontandoNFe, false);
            destaca(lblGravandoNFe, true);
            if (E.P.TipoEmissor == 2) {
                gravaArquivo(E);
                destaca(lblGravandoNFe, false);
            }
        }
        Q_NF->Close();
        if (E.P.TipoEmissor == 2)
            listaNotasSemArquivo(E);
        close();
        if (funcaoEmissor == 1 && E.P.ImprimeConferencia == 1)
            visualizaConferencia(E);
        LimpaClausulaIn(2);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const Excecao&) {
        throw;
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}
