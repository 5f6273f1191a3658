#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

namespace db {
class Database;
class Query;
} // namespace db

// The statements of the invoice's related documents: the list and its store
// statements, the delete block, the apportionment sums, the manifest's rows
// and the look-ups of the detail screen. Values are bound by name.
namespace documentos_sql {

// Values bound by name; a name the statement does not use is left out.
using Parametros = std::initializer_list<std::pair<QString, rtl::Variant>>;
std::unique_ptr<db::Query> Abre(db::Database& Banco, const QString& SQL, Parametros Valores);
// The first column of the first row; Null when there is none.
rtl::Variant Valor(db::Database& Banco, const QString& SQL, Parametros Valores);
bool Existe(db::Database& Banco, const QString& SQL, Parametros Valores);
void Executa(db::Database& Banco, const QString& SQL, Parametros Valores);

// q_DocumentosRelacionados (:sequencial_nota_entrada).
QString Lista();
QString Insere();
QString Altera();
// The delete action's block (:ID_NOTA_ENTRADA_DOCUMENTOS), with its COMMIT.
QString ExcluiBloco();
QString TiposDocumento();
QString ModelosDocumentoFiscal();
// :sequencial_nota_entrada.
QString ValorPendente();
// :sequencial_nota_entrada, :id_nota_entrada_documentos.
QString SomaRateioOutros();

// Before-post checks.
QString NotasEntradaPorDados(bool comParceiro);
QString NotasSaidaPorDados();
QString DocumentoRelacionado(bool entrada);
QString FreteReferenciado();
QString NotasRomaneio(bool freteExclusivo);
QString InsereNotasRomaneioRef();
QString PropriedadeDoPecuarista();
QString DadosFiscaisPropriedade();
QString ExcluiPlaceholder();

// Detail screen: exits and look-ups.
QString ParceiroPorCnpj();
QString PesquisaParceiros();
QString PesquisaNotasEntrada(bool comParceiro);
QString BuscaNotaEntrada();
QString NotaEntradaPorSequencial();
QString RomaneioDoFornecedor();
QString PesquisaRomaneios();
QString PesquisaNotasSaida(bool comRomaneio);
QString NotaSaida(bool porSequencial, bool comRomaneio);
QString PesquisaFornecedores();
QString PesquisaNotasProdutor(bool comRecebimento, bool todosFornecedores);
QString NotaProdutor();
QString PesquisaRecebimentos(bool comNota);
QString Pecuarista();
QString PrimeiraPropriedade();
QString PesquisaPecuaristas();
QString PesquisaPropriedades();
QString DescricaoPropriedade();
QString EntidadeParceira();
QString PesquisaCTe();
QString CTe();

} // namespace documentos_sql
