#include "module/invoice_editor/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos_SQL.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;
namespace sql = documentos_sql;

namespace {

using Tela = TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

db::Params parametros(std::initializer_list<std::pair<QString, rtl::Variant>> valores)
{
    db::Params p;
    for (const auto& [nome, valor] : valores)
        p.CreateParam(nome).SetValue(valor);
    return p;
}

rtl::Variant textoAparadoOuNulo(const db::Field& campo)
{
    const QString texto = campo.AsString().trimmed();
    return texto.isEmpty() ? rtl::Variant() : rtl::Variant(texto);
}

void foca(QWidget* controle)
{
    if (controle && controle->isEnabled() && controle->focusPolicy() != Qt::NoFocus)
        controle->setFocus();
}

void copia(db::Field& destino, const db::Query& origem, const char* coluna)
{
    destino.SetValue(origem.FieldByName(QString::fromUtf8(coluna)).Value());
}

} // namespace

// ---------------------------------------------------------------------------
// "Nota Entrada"

void Tela::edt_fornecedor_cliente_neEnter(QObject*)
{
    cgc_anterior = Campo("CODIGO_FORNECEDOR").AsString();
    result = rtl::Variant();
}

void Tela::edt_fornecedor_cliente_neExit(QObject*)
{
    cgc_atual = Campo("CODIGO_FORNECEDOR").AsString();
    if (cgc_atual != cgc_anterior) {
        Campo("CLIENTE_FORNECEDOR").SetAsString(QString());
        for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"})
            Campo(c).Clear();
    }
    if (!cgc_atual.trimmed().isEmpty())
        Campo("CLIENTE_FORNECEDOR")
            .SetValue(sql::Valor(Banco(), sql::ParceiroPorCnpj(), {{u"cgc"_s, cgc_atual.trimmed()}}));
}

void Tela::b_fornecedor_cliente_neClick(QObject* Sender)
{
    foca(edt_fornecedor_cliente_ne);
    b_pesquisaClick(edt_fornecedor_cliente_ne, sql::PesquisaParceiros(), Sender, 2, {});
}

void Tela::edt_numero_nota_neEnter(QObject*)
{
    result = rtl::Variant();
    seq_anterior = Campo("NUMERO_DOCUMENTO").AsString();
}

void Tela::b_numero_nota_neClick(QObject* Sender)
{
    foca(edt_numero_nota_ne);
    const QString cgc = Campo("CODIGO_FORNECEDOR").AsString().trimmed();
    b_pesquisaClick(edt_numero_nota_ne, sql::PesquisaNotasEntrada(!cgc.isEmpty()), Sender, 5,
                    parametros({{u"cgc"_s, cgc},
                                {u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}}));
}

void Tela::edt_numero_nota_neExit(QObject*)
{
    seq_atual = Campo("NUMERO_DOCUMENTO").AsString();
    if (result.isNull() && !seq_atual.trimmed().isEmpty()) {
        const rtl::Variant achada =
            sql::Valor(Banco(), sql::BuscaNotaEntrada(),
                       {{u"cgc"_s, Campo("CODIGO_FORNECEDOR").AsString().trimmed()},
                        {u"numero"_s, seq_atual.trimmed()},
                        {u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}});
        if (!achada.isNull())
            result = achada;
    }
    if (seq_atual == seq_anterior)
        return;
    nota_entrada_relacionada = result;
    if (!result.isNull()) {
        auto nota = sql::Abre(Banco(), sql::NotaEntradaPorSequencial(), {{u"sequencial"_s, result}});
        if (nota->IsEmpty())
            return;
        copia(Campo("CODIGO_FORNECEDOR"), *nota, "CGC");
        copia(Campo("CLIENTE_FORNECEDOR"), *nota, "RAZAO_SOCIAL");
        copia(Campo("NUMERO_DOCUMENTO"), *nota, "NOTA_ENTRADA");
        copia(Campo("SERIE"), *nota, "SERIE");
        copia(Campo("ESPECIE"), *nota, "ESPECIE");
        copia(Campo("CHAVE_ACESSO"), *nota, "CHAVE_ACESSO");
        copia(Campo("DATA_ENTRADA"), *nota, "DATA_ENTRADA");
        return;
    }
    for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"})
        Campo(c).Clear();
}

// ---------------------------------------------------------------------------
// "Nota Saída"

void Tela::edt_romaneio_nsEnter(QObject*)
{
    rom_anterior = Campo("SEQUENCIAL_ROMANEIO").AsString();
}

void Tela::edt_romaneio_nsExit(QObject*)
{
    rom_atual = Campo("SEQUENCIAL_ROMANEIO").AsString();
    if (!rom_atual.trimmed().isEmpty() &&
        !sql::Existe(Banco(), sql::RomaneioDoFornecedor(),
                     {{u"romaneio"_s, Campo("SEQUENCIAL_ROMANEIO").Value()},
                      {u"codigo_fornecedor"_s, Nota("CODIGO_FORNECEDOR").Value()}})) {
        ui::MessageDlg(
            u"O Romaneio informado não foi transportado pela transportadora informada na nota \nou não "
            u"possue nenhum nota saída para o fornecedor informado na nota! Por Favor verifique!"_s,
            ui::mtError, ui::mbOK);
        Campo("SEQUENCIAL_ROMANEIO").Clear();
        foca(edt_romaneio_ns);
        rtl::Abort();
    }
    if (rom_atual == rom_anterior)
        return;
    for (const char* c : {"NUMERO_DOCUMENTO", "ESPECIE", "SERIE"})
        Campo(c).Clear();
    edt_cliente_ns->clear();
}

void Tela::b_romaneio_nsClick(QObject* Sender)
{
    foca(edt_romaneio_ns);
    b_pesquisaClick(edt_romaneio_ns, sql::PesquisaRomaneios(), Sender, 1,
                    parametros({{u"codigo_fornecedor"_s, Nota("CODIGO_FORNECEDOR").Value()}}));
}

void Tela::edt_numero_nota_nsEnter(QObject*)
{
    seq_anterior = Campo("NUMERO_DOCUMENTO").AsString();
}

void Tela::b_numero_nota_nsClick(QObject*)
{
    const bool comRomaneio = RomaneioInformado();
    foca(edt_numero_nota_ns);
    b_pesquisaClick(edt_numero_nota_ns, sql::PesquisaNotasSaida(comRomaneio), b_numero_nota_ns, 6,
                    parametros({{u"romaneio"_s, Campo("SEQUENCIAL_ROMANEIO").Value()},
                                {u"codigo_fornecedor"_s, Nota("CODIGO_FORNECEDOR").Value()},
                                {u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}}));
}

void Tela::edt_numero_nota_nsExit(QObject* Sender)
{
    const bool peloBotao = Sender == b_numero_nota_ns;
    seq_atual = Campo("NUMERO_DOCUMENTO").AsString();
    if (seq_atual == seq_anterior && !peloBotao)
        return;
    if (!peloBotao)
        result = textoAparadoOuNulo(Campo("NUMERO_DOCUMENTO"));
    if (result.isNull()) {
        Campo("SERIE").Clear();
        Campo("ESPECIE").Clear();
        edt_cliente_ns->clear();
        return;
    }
    auto nota = sql::Abre(Banco(), sql::NotaSaida(peloBotao, RomaneioInformado()),
                          {{u"valor"_s, result},
                           {u"romaneio"_s, Campo("SEQUENCIAL_ROMANEIO").Value()},
                           {u"codigo_fornecedor"_s, Nota("CODIGO_FORNECEDOR").Value()}});
    if (nota->IsEmpty())
        return;
    nota_saida_relacionada = nota->FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s).Value();
    copia(Campo("SEQUENCIAL_ROMANEIO"), *nota, "SEQUENCIAL_ROMANEIO");
    copia(Campo("NUMERO_DOCUMENTO"), *nota, "NOTA_SAIDA");
    copia(Campo("SERIE"), *nota, "SERIE");
    copia(Campo("ESPECIE"), *nota, "ESPECIE");
    copia(Campo("CHAVE_ACESSO"), *nota, "CHAVE_ACESSO");
    edt_cliente_ns->setText(nota->FieldByName(u"RAZAO_SOCIAL"_s).AsString());
    seq_anterior = Campo("NUMERO_DOCUMENTO").AsString();
}

// ---------------------------------------------------------------------------
// "Recebimento de Gado"

void Tela::B_FORNClick(QObject* Sender)
{
    foca(edtforn);
    b_pesquisaClick(edtforn, sql::PesquisaFornecedores(), Sender, 1, {});
}

void Tela::edtfornExit(QObject*)
{
    const QString codigo = Campo("CODIGO_FORNECEDOR").AsString().trimmed();
    if (!codigo.isEmpty() && codigo != u"0") {
        Campo("DESCRICAO_FORNECEDOR")
            .SetValue(BuscaValorCampo(u"KORDA_MAT.FORNECEDOR"_s, u"RAZAO_SOCIAL"_s, u"CODIGO_FORNECEDOR"_s,
                                      QString(), rtl::Variant(codigo)));
        return;
    }
    Campo("CODIGO_FORNECEDOR").SetAsString(u"0"_s);
    Campo("DESCRICAO_FORNECEDOR").SetAsString(u"<Todos>"_s);
}

void Tela::BT_NFPClick(QObject* Sender)
{
    foca(EDTnfp);
    const bool todos = Campo("CODIGO_FORNECEDOR").AsFloat() <= 0;
    b_pesquisaClick(EDTnfp, sql::PesquisaNotasProdutor(!Campo("ID_RECEBIMENTO_GADO").IsNull(), todos), Sender,
                    1,
                    parametros({{u"id_recebimento_gado"_s, Campo("ID_RECEBIMENTO_GADO").Value()},
                                {u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()},
                                {u"codigo_fornecedor"_s, Campo("CODIGO_FORNECEDOR").AsFloat()}}));
}

void Tela::EDTnfpExit(QObject*)
{
    if (Campo("ID_NOTA_FISCAL_PRODUTOR").AsString().trimmed().isEmpty())
        return;
    auto nota = sql::Abre(Banco(), sql::NotaProdutor(),
                          {{u"id_nota_fiscal_produtor"_s, Campo("ID_NOTA_FISCAL_PRODUTOR").Value()}});
    if (nota->IsEmpty())
        return;
    const auto coluna = [&](const char* nome) -> const db::Field& {
        return nota->FieldByName(QString::fromUtf8(nome));
    };
    copia(Campo("ID_NOTA_FISCAL_PRODUTOR"), *nota, "ID_NOTA_FISCAL_PRODUTOR");
    const double emissao = std::floor(coluna("DATA_EMISSAO").AsDateTime());
    Campo("DESCRICAO_NOTA")
        .SetAsString(coluna("NUMERO_NOTA_FISCAL_PRODUTOR").AsString() + u" - "_s +
                     db::valueText(rtl::Variant::fromDateTime(emissao), db::FieldType::DateTime));
    copia(Campo("SERIE"), *nota, "SERIE");
    Campo("VALOR_TOTAL").SetAsFloat(coluna("VALOR_TOTAL").AsFloat());
    Campo("VALOR_FRETE").SetAsFloat(coluna("VALOR_FRETE").AsFloat());
    if (Campo("ID_RECEBIMENTO_GADO").IsNull())
        copia(Campo("ID_RECEBIMENTO_GADO"), *nota, "ID_RECEBIMENTO_GADO");
    b_recebimento->setEnabled(false);
}

void Tela::b_recebimentoClick(QObject* Sender)
{
    foca(edtRecebimento);
    b_pesquisaClick(edtRecebimento, sql::PesquisaRecebimentos(!Campo("ID_NOTA_FISCAL_PRODUTOR").IsNull()),
                    Sender, 1,
                    parametros({{u"id_nota_fiscal_produtor"_s, Campo("ID_NOTA_FISCAL_PRODUTOR").Value()}}));
}

void Tela::edtRecebimentoExit(QObject*)
{
    if (Campo("ID_RECEBIMENTO_GADO").IsNull())
        return;
    Campo("VALOR_FRETE")
        .SetValue(BuscaValorCampo(u"KORDA_PEC.RECEBIMENTO_GADO"_s, u"VALOR_FRETE"_s, u"ID_RECEBIMENTO_GADO"_s,
                                  QString(), Campo("ID_RECEBIMENTO_GADO").Value()));
}

// ---------------------------------------------------------------------------
// "Nota Fiscal Produtor"

void Tela::DBLookupComboBox1CloseUp(QObject*)
{
    if (!Doc().Active() || Doc().State() == db::DataSetState::Browse)
        return;
    const int modelo = int(Campo("NP_MODELO_DOCUMENTO_FISCAL").AsInteger());
    if (modelo == 5) {
        AjustaChaveProdutor(true);
        Campo("ESPECIE").SetAsString(u"NFe"_s);
        foca(edtChaveNP);
        return;
    }
    Campo("CHAVE_ACESSO").Clear();
    AjustaChaveProdutor(false);
    const QString especie = modelo == 6 ? u"NF"_s : modelo == 7 ? u"GTA"_s : u"NFP"_s;
    Campo("ESPECIE").SetAsString(especie);
}

void Tela::DBEdit2Enter(QObject*)
{
    vPecuaristaOld = Campo("CODIGO_ENTIDADE").AsFloat();
}

void Tela::DBEdit2Exit(QObject*)
{
    const double codigo = Campo("CODIGO_ENTIDADE").AsFloat();
    if (codigo == 0) {
        Campo("CLIENTE_FORNECEDOR").SetAsString(QString());
        return;
    }
    auto pecuarista = sql::Abre(Banco(), sql::Pecuarista(), {{u"codigo_entidade"_s, codigo}});
    if (!pecuarista->IsEmpty()) {
        copia(Campo("CLIENTE_FORNECEDOR"), *pecuarista, "NOME");
        copia(Campo("NP_ID_ENTIDADE"), *pecuarista, "ID_ENTIDADE");
    } else {
        ui::MessageDlg(u"O Código selecionado não é um pecuarista válido! "_s, ui::mtInformation, ui::mbOK);
        foca(DBEdit2);
        Campo("CLIENTE_FORNECEDOR").Clear();
    }
    if (Doc().State() != db::DataSetState::Insert || codigo == vPecuaristaOld)
        return;
    auto propriedade = sql::Abre(Banco(), sql::PrimeiraPropriedade(), {{u"codigo_entidade"_s, codigo}});
    if (!propriedade->IsEmpty()) {
        const rtl::Variant id = propriedade->FieldByName(u"ID_PROPRIEDADE_RURAL"_s).Value();
        Campo("NP_ID_PROPRIEDADE_RURAL").SetValue(id);
        Campo("DESC_PROPRIEDADE_RURAL")
            .SetValue(BuscaValorCampo(u"KORDA_PEC.PROPRIEDADE_RURAL"_s, u"DESCRICAO"_s,
                                      u"ID_PROPRIEDADE_RURAL"_s, QString(), id));
        return;
    }
    ui::MessageDlg(u"Não existe Propriedade Rural cadastrada para o Pecuarista! "_s, ui::mtInformation,
                   ui::mbOK);
    foca(DBEdit2);
    for (const char* c : {"CLIENTE_FORNECEDOR", "DESC_PROPRIEDADE_RURAL", "NP_ID_PROPRIEDADE_RURAL"})
        Campo(c).Clear();
}

void Tela::SpeedButton3Click(QObject* Sender)
{
    foca(DBEdit2);
    b_pesquisaClick(DBEdit2, sql::PesquisaPecuaristas(), Sender, 1, {}, 2, 3);
}

void Tela::SpeedButton12Click(QObject* Sender)
{
    foca(DBEdit3);
    b_pesquisaClick(DBEdit3, sql::PesquisaPropriedades(), Sender, 1,
                    parametros({{u"np_id_entidade"_s, Campo("NP_ID_ENTIDADE").Value()}}), 2, 3);
}

void Tela::DBEdit3Exit(QObject*)
{
    if (Campo("NP_ID_PROPRIEDADE_RURAL").IsNull())
        return;
    Campo("DESC_PROPRIEDADE_RURAL")
        .SetValue(sql::Valor(Banco(), sql::DescricaoPropriedade(),
                             {{u"id_propriedade_rural"_s, Campo("NP_ID_PROPRIEDADE_RURAL").Value()},
                              {u"np_id_entidade"_s, Campo("NP_ID_ENTIDADE").Value()}}));
}

// ---------------------------------------------------------------------------
// "CT-e"

void Tela::edtNumeroCTeEnter(QObject*)
{
    seq_anterior = Campo("ID_CTE").AsString();
}

void Tela::edtNumeroCTeExit(QObject*)
{
    seq_atual = Campo("ID_CTE").AsString();
    if (seq_atual == seq_anterior)
        return;
    if (seq_atual.trimmed().isEmpty()) {
        for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_EMISSAO", "TIPO"})
            Campo(c).Clear();
        return;
    }
    auto cte = sql::Abre(Banco(), sql::CTe(),
                         {{u"id_cte"_s, Campo("ID_CTE").Value()},
                          {u"id_entidade"_s, EntidadeParceira()},
                          {u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    if (cte->IsEmpty())
        return;
    copia(Campo("CLIENTE_FORNECEDOR"), *cte, "NOME");
    copia(Campo("NUMERO_DOCUMENTO"), *cte, "NUMERO_DOCUMENTO");
    copia(Campo("SERIE"), *cte, "SERIE");
    copia(Campo("ESPECIE"), *cte, "ESPECIE");
    copia(Campo("CHAVE_ACESSO"), *cte, "CHAVE_ACESSO");
    copia(Campo("DATA_EMISSAO"), *cte, "DATA_EMISSAO");
    Campo("TIPO").SetAsString(u"C"_s);
}

void Tela::spbBuscaCTeClick(QObject* Sender)
{
    foca(edtNumeroCTe);
    b_pesquisaClick(edtNumeroCTe, sql::PesquisaCTe(), Sender, 1,
                    parametros({{u"id_entidade"_s, EntidadeParceira()},
                                {u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}}));
}
