// The texts of the installer's result and message ids, in UTF-8, as the package's string table holds them: the
// engine takes its built-in texts from here, and setup.exe's string table is written from the same lines.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace setup {

// The built-in texts of the ids that the engine shows or returns, as the package's string table holds them.
inline constexpr std::pair<std::uint16_t, std::string_view> kMessageTexts[] = {
    {402, "Software de impressão %1"},
    {405, "NORIK"},
    {500, "Não existe nenhuma aplicação para ser instalada.\nUma opção de instalação dará origem à condição, mas "
          "não é um erro."},
    {501, "Por favor, insira a disquete que contém %1."},
    {502, "Por favor, insira a disquete com a designação %1 ou que contém %2."},
    {503, "Não especificou a impressora a ser instalada.\nAbra a página de especificação da impressora e "
          "seleccione a impressora que pretende instalar."},
    {504, "Procure a directoria de instalação."},
    {505, "O Programa de Instalação está a procurar impressoras de rede.\nPor favor, aguarde..."},
    {506, "O seu computador tem %1 com a mesma versão ou actualização."},
    {507, "Quer usar os ficheiros actuais sem fazer a substituição?"},
    {508, "A impressora será instalada no seu sistema.\nPor favor aguarde..."},
    {509, "Instalação completa.\nPara actualizar ficheiros partilhados, reinicie o Windows."},
    {510, "Instalação anulada."},
    {511, "Instalação completa."},
    {512, "Program Manager"},
    {513, "Explorer"},
    {514, "Controlador de Impressão"},
    {515, "Aplicação"},
    {516, "Arranque"},
    {517, "As definições de porta à qual a impressora está ligada serão actualizadas.\nPor favor aguarde..."},
    {518, "As definições de porta voltarão ao estado inicial.\nPor favor aguarde..."},
    {519, "A verificar as impressoras instaladas no sistema.\nPor favor aguarde..."},
    {520, "Para activar aplicações instaladas, reinicie o Windows."},
    {522, "Terá de aceitar o acordo de licença seguinte antes de usar o software incluído neste suporte."},
    {523, "Aceitar"},
    {524, "Não Aceitar"},
    {525, "Tem a certeza que pretende apagar %1?"},
    {526, "A apagar %1.\nFavor aguardar..."},
    {530, "Eliminação de Utilitários"},
    {531, "Não é possível apagar nenhuma directoria ou utilitário."},
    {532, "Tem a certeza de que deseja eliminar a impressora '%1'?"},
    {533, "Alguns ficheiros foram utilizados apenas para esta impressora e já não são necessários. Deseja "
          "eliminá-los agora?"},
    {534, "Aviso - A impressora predefinida foi eliminada.\nA nova impressora predefinida é '%1'."},
    {535, "Aviso - A impressora predefinida foi eliminada.\nNão existem mais impressoras instaladas no computador."},
    {536, "Uninstall completa."},
    {550, "Máquina compatível PC-AT"},
    {551, "PC NORIK/NEC PC98"},
    {552, "O Programa de Instalação não consegue reservar memória de trabalho."},
    {553, "Não foi possível instalar o controlador da impressora.\nUtilize o Painel de Controlo do Windows."},
    {554, "Esta é a disquete de instalação para %1.\nPor favor, insira a disquete para %2 e repita a operação."},
    {555, "Falta o ficheiro de informação ou não é possível lê-lo."},
    {556, "Não é possível ler ou reconhecer o ficheiro de partida."},
    {557, "A disquete de instalação pode estar danificada."},
    {558, "Não é possível ler os ficheiros WIN.INI."},
    {559, "O Programa de Instalação não consegue carregar o módulo da biblioteca."},
    {560, "O Programa de Instalação não consegue copiar o ficheiro."},
    {561, "Não é possível instalar o controlador de impressão."},
    {562, "Não é possível instalar a impressora especificada."},
    {563, "O seu sistema Windows pode estar numa situação de instabilidade; saia do Windows e repita a operação."},
    {564, "Este controlador não pode ser instalado por estar a ser usado pelo Windows."},
    {565, "Feche todas as aplicações, saia do Windows e repita a operação."},
    {566, "Não há qualquer informação associada à impressora especificada.\nVerifique o nome da impressora "
          "instalada e tente novamente."},
    {567, "O Programa de Instalação não consegue criar a directoria.\nPor favor, verifique o estado do disco de "
          "destino e repita a operação."},
    {568, "O seu disco não tem espaço suficiente.\nLiberte algum espaço e repita a operação."},
    {569, "Caminho de partida inexistente.\nÉ necessário indicar um caminho."},
    {570, "Não foi possível criar o ícone do grupo."},
    {571, "Acesso recusado.\nTerá de entrar na qualidade de membro de um grupo de Administradores para poder "
          "executar esta operação."},
    {572, "O processador de impressão não foi encontrado ou não pode ser instalado."},
    {573, "O supervisor de língua não foi encontrado ou não pode ser instalado."},
    {574, "Não foi possível instalar o controlador de porta de alta velocidade.\nContudo, pode imprimir sem "
          "problemas utilizando a porta."},
    {575, "Feche todas as aplicações e execute novamente o programa de instalação."},
    {576, "Feche todas as aplicações, incluindo o Gestor de Impressão, e execute novamente o programa de "
          "instalação."},
    {577, "Ocorrerá um erro no módulo excluído.\n\nCódigo do erro = %1."},
    {578, "Não é possível encontrar uma porta válida para esta impressora."},
    {579, "A impressora não está instalada.\nInstale %1 e tente de novo."},
    {580, "A impressora não está instalada.\nInstale um de %1 e tente de novo."},
    {590, "Não é possível apagar o controlador da impressora."},
    {591, "A impressora especificada não pode ser apagada."},
    {592, "Alguns ficheiros associados a %2 na directoria %1 não podem ser apagados porque estão a ser executados ou "
          "usados com outra aplicação.\nFeche a aplicação e tente novamente."},
    {593, "As definições de porta não podem voltar ao estado inicial.\nContudo, pode imprimir sem problemas se "
          "utilizar as definições de porta actuais."},
};

} // namespace setup
