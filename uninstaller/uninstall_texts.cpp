/*
 * Holds the uninstaller's own messages as a fixed table with one row per language, each giving a
 * name, a series number and one string per TextId in enum order. The constructor picks a row once
 * from the data file's language lines, and Get fills that row's strings with the program's name. A
 * run that cannot match either line uses row 0.
 */
#include "uninstaller/uninstall_texts.h"

namespace kvx::uninstaller {
namespace {

// Must equal the number of rows in kTable; a language is an index from 0 to 11.
constexpr int kLanguages = 12;
// Each row holds exactly one string per TextId, so the strings must follow the enum's order;
// adding an id means adding a string to all rows.
constexpr int kTexts = static_cast<int>(TextId::kCount);

struct Language {
  // Compared with a trimmed LANGUAGENAME: value, ignoring case.
  const char16_t* name;  // as the translation file names it
  // Matched against the leading integer of the LANGUAGE: value.
  int series;
  const char16_t* texts[kTexts];
};

// clang-format off
constexpr Language kTable[kLanguages] = {
  {u"ENGLISH", 1000, {
    u"%1 Uninstall",
    u"Do you want to completely remove %1 and all of its components?",
    u"Removing %1. Please wait...",
    u"%1 was successfully removed from your computer.",
    u"%1 was removed. Some files will be removed when you restart your computer.",
    u"%1 could not be removed completely.",
    u"The uninstall information file cannot be read or is damaged. Nothing was removed.",
    u"This function is not available in this version of the uninstaller.",
    u"An installation of %1 was interrupted and has not been rolled back yet. Run the setup of %1 again to roll it back. Nothing was removed."}},
  {u"CHINESE (SIMPLIFIED)", 2000, {
    u"%1 卸载",
    u"是否要完全删除 %1 及其所有组件？",
    u"正在删除 %1，请稍候...",
    u"已成功从您的计算机中删除 %1。",
    u"已删除 %1。部分文件将在您重新启动计算机时删除。",
    u"无法完全删除 %1。",
    u"无法读取卸载信息文件或该文件已损坏。未删除任何内容。",
    u"此版本的卸载程序不提供此功能。",
    u"%1 的安装被中断，尚未回滚。请再次运行 %1 的安装程序以将其回滚。未删除任何内容。"}},
  {u"CHINESE (TRADITIONAL)", 3000, {
    u"%1 解除安裝",
    u"是否要完全移除 %1 及其所有元件？",
    u"正在移除 %1，請稍候...",
    u"已成功從您的電腦移除 %1。",
    u"已移除 %1。部分檔案將在您重新啟動電腦時移除。",
    u"無法完全移除 %1。",
    u"無法讀取解除安裝資訊檔，或該檔案已損毀。未移除任何項目。",
    u"此版本的解除安裝程式不提供此功能。",
    u"%1 的安裝已中斷，尚未復原。請再次執行 %1 的安裝程式以將其復原。未移除任何項目。"}},
  {u"DUTCH", 4000, {
    u"%1 verwijderen",
    u"Wilt u %1 en alle onderdelen ervan volledig verwijderen?",
    u"%1 wordt verwijderd. Even geduld...",
    u"%1 is van uw computer verwijderd.",
    u"%1 is verwijderd. Sommige bestanden worden verwijderd wanneer u de computer opnieuw opstart.",
    u"%1 kon niet volledig worden verwijderd.",
    u"Het verwijderingsbestand kan niet worden gelezen of is beschadigd. Er is niets verwijderd.",
    u"Deze functie is niet beschikbaar in deze versie van het verwijderprogramma.",
    u"Een installatie van %1 is onderbroken en nog niet teruggedraaid. Voer de installatie van %1 opnieuw uit om deze terug te draaien. Er is niets verwijderd."}},
  {u"FRENCH", 5000, {
    u"Désinstallation de %1",
    u"Voulez-vous supprimer complètement %1 et tous ses composants ?",
    u"Suppression de %1 en cours. Veuillez patienter...",
    u"%1 a été supprimé de votre ordinateur.",
    u"%1 a été supprimé. Certains fichiers seront supprimés au redémarrage de l'ordinateur.",
    u"%1 n'a pas pu être supprimé complètement.",
    u"Le fichier d'informations de désinstallation est illisible ou endommagé. Rien n'a été supprimé.",
    u"Cette fonction n'est pas disponible dans cette version du programme de désinstallation.",
    u"Une installation de %1 a été interrompue et n'a pas encore été annulée. Relancez l'installation de %1 pour l'annuler. Rien n'a été supprimé."}},
  {u"GERMAN", 6000, {
    u"%1 deinstallieren",
    u"Möchten Sie %1 und alle zugehörigen Komponenten vollständig entfernen?",
    u"%1 wird entfernt. Bitte warten...",
    u"%1 wurde erfolgreich von Ihrem Computer entfernt.",
    u"%1 wurde entfernt. Einige Dateien werden beim nächsten Neustart entfernt.",
    u"%1 konnte nicht vollständig entfernt werden.",
    u"Die Deinstallationsdatei kann nicht gelesen werden oder ist beschädigt. Es wurde nichts entfernt.",
    u"Diese Funktion ist in dieser Version des Deinstallationsprogramms nicht verfügbar.",
    u"Eine Installation von %1 wurde unterbrochen und noch nicht rückgängig gemacht. Starten Sie das Setup von %1 erneut, um sie rückgängig zu machen. Es wurde nichts entfernt."}},
  {u"ITALIAN", 7000, {
    u"Disinstallazione di %1",
    u"Rimuovere completamente %1 e tutti i suoi componenti?",
    u"Rimozione di %1 in corso. Attendere...",
    u"%1 è stato rimosso dal computer.",
    u"%1 è stato rimosso. Alcuni file verranno rimossi al riavvio del computer.",
    u"Impossibile rimuovere completamente %1.",
    u"Il file di informazioni per la disinstallazione non è leggibile o è danneggiato. Non è stato rimosso nulla.",
    u"Questa funzione non è disponibile in questa versione del programma di disinstallazione.",
    u"Un'installazione di %1 è stata interrotta e non è ancora stata annullata. Eseguire di nuovo l'installazione di %1 per annullarla. Non è stato rimosso nulla."}},
  {u"JAPANESE", 8000, {
    u"%1 のアンインストール",
    u"%1 とそのすべてのコンポーネントを完全に削除しますか?",
    u"%1 を削除しています。しばらくお待ちください...",
    u"%1 はコンピューターから削除されました。",
    u"%1 は削除されました。一部のファイルはコンピューターの再起動時に削除されます。",
    u"%1 を完全に削除できませんでした。",
    u"アンインストール情報ファイルを読み取れないか、破損しています。何も削除されていません。",
    u"この機能は、このバージョンのアンインストーラーでは利用できません。",
    u"%1 のインストールが中断され、まだロールバックされていません。%1 のセットアップをもう一度実行してロールバックしてください。何も削除されていません。"}},
  {u"KOREAN", 9000, {
    u"%1 제거",
    u"%1 및 모든 구성 요소를 완전히 제거하시겠습니까?",
    u"%1을(를) 제거하는 중입니다. 잠시 기다려 주십시오...",
    u"%1이(가) 컴퓨터에서 제거되었습니다.",
    u"%1이(가) 제거되었습니다. 일부 파일은 컴퓨터를 다시 시작할 때 제거됩니다.",
    u"%1을(를) 완전히 제거하지 못했습니다.",
    u"제거 정보 파일을 읽을 수 없거나 손상되었습니다. 아무것도 제거되지 않았습니다.",
    u"이 버전의 제거 프로그램에서는 이 기능을 사용할 수 없습니다.",
    u"%1 설치가 중단되었으며 아직 롤백되지 않았습니다. %1 설치 프로그램을 다시 실행하여 롤백하십시오. 아무것도 제거되지 않았습니다."}},
  {u"PORTUGUESE", 10000, {
    u"Desinstalação de %1",
    u"Deseja remover completamente %1 e todos os seus componentes?",
    u"Removendo %1. Aguarde...",
    u"%1 foi removido do computador.",
    u"%1 foi removido. Alguns arquivos serão removidos quando o computador for reiniciado.",
    u"Não foi possível remover %1 completamente.",
    u"O arquivo de informações de desinstalação não pode ser lido ou está danificado. Nada foi removido.",
    u"Esta função não está disponível nesta versão do desinstalador.",
    u"Uma instalação de %1 foi interrompida e ainda não foi revertida. Execute novamente a instalação de %1 para revertê-la. Nada foi removido."}},
  {u"RUSSIAN", 11000, {
    u"Удаление %1",
    u"Вы действительно хотите полностью удалить %1 и все его компоненты?",
    u"Удаление %1. Подождите...",
    u"Программа %1 удалена с компьютера.",
    u"Программа %1 удалена. Некоторые файлы будут удалены после перезагрузки компьютера.",
    u"Не удалось полностью удалить %1.",
    u"Файл сведений об удалении не читается или повреждён. Ничего не удалено.",
    u"Эта функция недоступна в данной версии программы удаления.",
    u"Установка %1 была прервана и ещё не отменена. Запустите установку %1 ещё раз, чтобы отменить её. Ничего не удалено."}},
  {u"SPANISH", 12000, {
    u"Desinstalación de %1",
    u"¿Desea quitar por completo %1 y todos sus componentes?",
    u"Quitando %1. Espere...",
    u"%1 se quitó correctamente del equipo.",
    u"%1 se quitó. Algunos archivos se quitarán al reiniciar el equipo.",
    u"No se pudo quitar %1 por completo.",
    u"El archivo de información de desinstalación no se puede leer o está dañado. No se quitó nada.",
    u"Esta función no está disponible en esta versión del desinstalador.",
    u"Una instalación de %1 se interrumpió y aún no se ha revertido. Vuelva a ejecutar la instalación de %1 para revertirla. No se quitó nada."}},
};
// clang-format on

}  // namespace

// A non-empty name wins: "GERMAN" or " german " gives index 5 at once. Only when no name matches
// is the series tried, so an unknown name with series "6000" also gives index 5. With neither
// known, language_ keeps its default 0, English. The series loop does not stop early, but the
// table's numbers are all different, so at most one row matches.
UninstallTexts::UninstallTexts(text::TextView language_name, text::TextView series) {
  const text::Text name = text::Trim(language_name);
  // LeadingInteger takes the number at the start of the value, so "6000" and "6000 extra" both
  // give 6000.
  const int64_t number = text::LeadingInteger(series);
  for (int i = 0; i < kLanguages; ++i) {
    if (!name.empty() && text::EqualsNoCase(name, kTable[i].name)) {
      language_ = i;
      return;
    }
  }
  for (int i = 0; i < kLanguages; ++i) {
    if (number == kTable[i].series) language_ = i;
  }
}

text::Text UninstallTexts::Get(TextId id, text::TextView name) const {
  // Every "%1" is replaced: kDone in English with the name "Foo" gives "Foo was successfully
  // removed from your computer." id must be below kCount.
  return text::ReplaceAll(kTable[language_].texts[static_cast<int>(id)], u"%1", name);
}

}  // namespace kvx::uninstaller
