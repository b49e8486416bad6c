// The built-in error tables as constant data: the code table sorted by name hash and the text
// lists sorted by text id, both by the compiler, plus the composition of a report from them.
#include "engine/runtime/error_texts.h"

#include <array>
#include <cstddef>

#include "engine/foundation/hash.h"

namespace varo {
namespace error_texts_detail {

// Exchange sort run by the compiler, so the rows can be listed by number in the source while
// FindErrorCodeInfo bisects them by hash. Hashes 3, 1, 2 become 1, 3, 2 after the first outer step
// and 1, 2, 3 after the second.
template <std::size_t N>
consteval std::array<ERROR_CODE_INFO, N> SortByHash(std::array<ERROR_CODE_INFO, N> rows) {
    // Written as i + 1 < N because N - 1 would wrap for an empty array.
    for (std::size_t i = 0; i + 1 < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (rows[i].nameHash > rows[j].nameHash) {
                const ERROR_CODE_INFO held = rows[i];
                rows[i] = rows[j];
                rows[j] = held;
            }
        }
    }
    return rows;
}

// Checks the order that the bisection in FindErrorCodeInfo depends on. Equal neighbours fail too,
// since two names with one hash could not be told apart by code.
template <std::size_t N>
consteval bool HashesStrictlyAscending(const std::array<ERROR_CODE_INFO, N>& rows) {
    for (std::size_t i = 1; i < N; ++i) {
        if (rows[i - 1].nameHash >= rows[i].nameHash) return false;
    }
    // A zero hash sorts to the front, so this also catches an array declared larger than its list
    // of rows: the rows left over are zero-filled.
    return rows[0].nameHash != 0;
}

// Each row gives the name's hash, the name, the number shown to the user and the id of the text.
// Several codes may share a text: 2000021 and 2000030 both show text 1010 and differ only in the
// number. The AppEnd, AppWarn and ErrorCode text rows are looked up by name in
// ComposeErrorCodeMessage and used without a null check, as is ErrorCode_Unknown, so these must
// stay in the table.
constexpr auto kErrorCodes = SortByHash(std::array<ERROR_CODE_INFO, kErrorCodeCount>{{
    {"ErrorCode_None"_h, "ErrorCode_None", 0u, 0u},
    {"ErrorCode_Text_ErrorCode"_h, "ErrorCode_Text_ErrorCode", 1000u, 1000u},
    {"ErrorCode_Text_AppEnd"_h, "ErrorCode_Text_AppEnd", 1001u, 1001u},
    {"ErrorCode_Text_AppWarn"_h, "ErrorCode_Text_AppWarn", 1002u, 1002u},
    {"ErrorCode_Text_Unknown"_h, "ErrorCode_Text_Unknown", 1010u, 1010u},
    {"ErrorCode_Text_NotFoundFile"_h, "ErrorCode_Text_NotFoundFile", 1020u, 1020u},
    {"ErrorCode_Text_MemoryAlloc"_h, "ErrorCode_Text_MemoryAlloc", 1030u, 1030u},
    {"ErrorCode_PreInit_ErrorCode"_h, "ErrorCode_PreInit_ErrorCode", 1000000u, 1020u},
    {"ErrorCode_PreInit_MultipleBootApp"_h, "ErrorCode_PreInit_MultipleBootApp", 1000010u, 1000010u},
    {"ErrorCode_PreInit_ThreadUtility"_h, "ErrorCode_PreInit_ThreadUtility", 1000020u, 1010u},
    {"ErrorCode_PreInit_FileSystem"_h, "ErrorCode_PreInit_FileSystem", 1000030u, 1010u},
    {"ErrorCode_PreInit_JobManager"_h, "ErrorCode_PreInit_JobManager", 1000040u, 1010u},
    {"ErrorCode_PreInit_VSKConfig"_h, "ErrorCode_PreInit_VSKConfig", 1000050u, 1010u},
    {"ErrorCode_PreInit_Memory"_h, "ErrorCode_PreInit_Memory", 1000060u, 1010u},
    {"ErrorCode_PreInit_Steam_NotLaunchClient"_h, "ErrorCode_PreInit_Steam_NotLaunchClient", 1000100u,
     1000100u},
    {"ErrorCode_Init_NotFoundBootFile"_h, "ErrorCode_Init_NotFoundBootFile", 2000000u, 1020u},
    {"ErrorCode_Init_InitPlatform"_h, "ErrorCode_Init_InitPlatform", 2000010u, 1010u},
    {"ErrorCode_Init_DX11_InitBegin"_h, "ErrorCode_Init_DX11_InitBegin", 2000020u, 2000020u},
    {"ErrorCode_Init_DX11_InitEnd"_h, "ErrorCode_Init_DX11_InitEnd", 2000021u, 1010u},
    {"ErrorCode_Init_DX11_VRAM"_h, "ErrorCode_Init_DX11_VRAM", 2000022u, 2000022u},
    {"ErrorCode_Init_DX11_SwapDownSampleRenderer"_h, "ErrorCode_Init_DX11_SwapDownSampleRenderer", 2000023u,
     1010u},
    {"ErrorCode_Init_InputUtility"_h, "ErrorCode_Init_InputUtility", 2000030u, 1010u},
    {"ErrorCode_Init_SaveUtility"_h, "ErrorCode_Init_SaveUtility", 2000040u, 1010u},
    {"ErrorCode_Init_Achievement"_h, "ErrorCode_Init_Achievement", 2000050u, 1010u},
    {"ErrorCode_Init_ShaderUtility"_h, "ErrorCode_Init_ShaderUtility", 2000070u, 1010u},
    {"ErrorCode_Init_FontUtility"_h, "ErrorCode_Init_FontUtility", 2000080u, 1010u},
    {"ErrorCode_Init_CameraUtility"_h, "ErrorCode_Init_CameraUtility", 2000090u, 1010u},
    {"ErrorCode_Init_PhysXManager"_h, "ErrorCode_Init_PhysXManager", 2000100u, 1010u},
    {"ErrorCode_Init_ApexManager"_h, "ErrorCode_Init_ApexManager", 2000101u, 1010u},
    {"ErrorCode_Env_MemoryAlloc"_h, "ErrorCode_Env_MemoryAlloc", 4000000u, 1030u},
    {"ErrorCode_Env_UnavailableDisplay"_h, "ErrorCode_Env_UnavailableDisplay", 4000010u, 4000010u},
    {"ErrorCode_Env_ControllerDisconnect"_h, "ErrorCode_Env_ControllerDisconnect", 4000020u, 4000020u},
    {"ErrorCode_Env_KillSteamClient"_h, "ErrorCode_Env_KillSteamClient", 4000030u, 1010u},
    {"ErrorCode_SaveLoad_SaveError"_h, "ErrorCode_SaveLoad_SaveError", 6000000u, 6000000u},
    {"ErrorCode_SaveLoad_LoadError"_h, "ErrorCode_SaveLoad_LoadError", 6000010u, 6000010u},
    {"ErrorCode_Unknown"_h, "ErrorCode_Unknown", 99999999u, 1010u},
}});
static_assert(HashesStrictlyAscending(kErrorCodes), "error-code names must hash apart");

// Built-in texts. "<ERROR_CODE>" is replaced by the code number; \u3000 is the ideographic space
// of the Japanese code line and \u00A0 the no-break space of the German video-memory text.
// 1000: the error-code line
constexpr ERROR_CODE_TEXT kErrorText1000[] = {
    {0, -1, u"エラーコード\u3000E-<ERROR_CODE>"}, {1, -1, u"ERROR CODE E-<ERROR_CODE>"},
    {2, -1, u"Code d'erreur E-<ERROR_CODE>"},     {7, -1, u"Codice di errore E-<ERROR_CODE>"},
    {6, -1, u"Fehlercode E-<ERROR_CODE>"},        {3, -1, u"Código de error E-<ERROR_CODE>"},
    {12, -1, u"Код ошибки E-<ERROR_CODE>"},
};
// 1001: caption of a fatal error
constexpr ERROR_CODE_TEXT kErrorText1001[] = {
    {0, -1, u"アプリケーションを終了します"},
    {1, -1, u"Closing application."},
    {2, -1, u"L'application va être fermée."},
    {7, -1, u"L'applicazione verrà terminata."},
    {6, -1, u"App wird beendet."},
    {3, -1, u"La aplicación se cerrará."},
    {12, -1, u"Выход из приложения"},
};
// 1002: caption of a warning
constexpr ERROR_CODE_TEXT kErrorText1002[] = {
    {0, -1, u"警告"},    {1, -1, u"Error Report"}, {2, -1, u"Attention"},       {7, -1, u"Avviso"},
    {6, -1, u"Warnung"}, {3, -1, u"Informe"},      {12, -1, u"Предупреждение"},
};
// 1010: unknown error
constexpr ERROR_CODE_TEXT kErrorText1010[] = {
    {0, -1, u"原因不明なエラーが発生しました。"},        {1, -1, u"An unknown error occurred."},
    {2, -1, u"Une erreur inconnue s'est produite."},     {7, -1, u"Si è verificato un errore sconosciuto."},
    {6, -1, u"Ein unbekannter Fehler ist aufgetreten."}, {3, -1, u"Se ha producido un error inesperado."},
    {12, -1, u"Произошла неизвестная ошибка."},
};
// 1020: reading the game files failed
constexpr ERROR_CODE_TEXT kErrorText1020[] = {
    {0, -1,
     u"ゲームファイルの読み込みに失敗しました。\nSteamクライアントから「ゲームファイルの整合性を確認」を行う"
     u"ことで、\n解消されることがあります。"},
    {1, -1,
     u"Failed to load game files.\nThis issue can sometimes be resolved by selecting\n\"VERIFY INTEGRITY OF "
     u"GAME FILES\" under \"LOCAL FILES\"\nin the Steam client."},
    {2, -1,
     u"Échec de la lecture des fichiers de jeu.\nVeuillez procéder à une vérification de l’intégrité des "
     u"fichiers du jeu à partir du client Steam pour tenter de résoudre le problème."},
    {7, -1,
     u"Impossibile leggere i file di gioco.\nSeleziona \"Verifica dell'integrità dei file di gioco\" nel "
     u"client di Steam per tentare di risolvere il problema."},
    {6, -1,
     u"Spieldaten konnten nicht geladen werden.\nDies kann möglicherweise über die Funktion \"DATEIEN AUF "
     u"FEHLER ÜBERPRÜFEN...\" im Steam-Client behoben werden."},
    {3, -1,
     u"Imposible leer los datos del juego.\nSelecciona \"Verificar integridad de caché del juego\"\nen el "
     u"cliente de Steam para intentar resolver el problema."},
    {12, -1,
     u"Не удалось открыть файл игры.\nПопробуйте разрешить эту проблему с помощью функции \"Проверка "
     u"целостности игровых файлов\" в клиенте Steam."},
};
// 1030: memory allocation failed
constexpr ERROR_CODE_TEXT kErrorText1030[] = {
    {0, -1, u"メモリの確保に失敗しました。\n使用中のメモリを空けてから再度実行してください。"},
    {1, -1, u"Memory allocation failed.\nPlease free up some memory before trying again."},
    {2, -1, u"Pas assez d'espace disponible.\nVeuillez recommencer après avoir libéré de l'espace."},
    {7, -1, u"Spazio su disco insufficiente.\nLibera spazio in uso e riprova."},
    {6, -1,
     u"Ungenügender Speicher.\nBitte stelle ausreichend Arbeitsspeicher zur Verfügung und versuche es "
     u"erneut."},
    {3, -1,
     u"No hay memoria suficiente disponible.\nCierra otras aplicaciones en uso y vuelve a intentarlo."},
    {12, -1, u"В устройстве недостаточно памяти.\nОсвободите используемую память и повторите попытку."},
};
// 1000010: the program is already running
constexpr ERROR_CODE_TEXT kErrorText1000010[] = {
    {0, -1, u"Quorvel Two は既に起動されています。"},
    {1, -1, u"\"Quorvel Two\" is already running."},
    {2, -1, u"Quorvel Two est déjà en cours d'exécution."},
    {7, -1, u"Quorvel Two è già in esecuzione."},
    {6, -1, u"Quorvel Two wurde bereits gestartet."},
    {3, -1, u"Quorvel Two ya ha sido iniciado."},
    {12, -1, u"«Quorvel Two» уже запущено."},
};
// 2000020: no DirectX 11.0 Shader Model 5.0 GPU
constexpr ERROR_CODE_TEXT kErrorText2000020[] = {
    {0, -1, u"DirectX 11.0 ShaderModel 5.0 に対応したGPUを検出できませんでした。"},
    {1, -1, u"A GPU compatible with DirectX 11.0 Shader Model 5.0 was not detected."},
    {2, -1, u"Aucun GPU compatible DirectX 11.0 ShaderModel 5.0 détecté."},
    {7, -1, u"Non è stata rilevata una GPU compatibile con DirectX 11.0 ShaderModel 5.0."},
    {6, -1, u"Es konnte keine GPU gefunden werden, die DirectX 11.0 ShaderModel 5.0 unterstützt."},
    {3, -1, u"GPU compatible con DirectX 11.0 ShaderModel 5.0 no detectada."},
    {12, -1, u"Ваша видеокарта не поддерживает DirectX 11.0 ShaderModel 5.0."},
};
// 2000022: not enough video memory
constexpr ERROR_CODE_TEXT kErrorText2000022[] = {
    {0, -1, u"VRAM容量が 2048MiB 以上を搭載したGPUを検出できませんでした。"},
    {1, -1, u"A GPU with 2048MiB or more of VRAM was not detected."},
    {2, -1, u"Aucun GPU avec VRAM de 2048 MiB ou plus détecté."},
    {7, -1, u"Non è stata rilevata una GPU con 2048 MiB di VRAM o superiore."},
    {6, -1, u"Es konnte keine GPU gefunden werden, deren VRAM mindestens 2048\u00A0MiB beträgt."},
    {3, -1, u"GPU equipada con más de 2048 MiB de VRAM no detectada."},
    {12, -1, u"Не удалось найти графический процессор с размером VRAM не менее 2048 Мбайт."},
};
// 4000010: no usable display
constexpr ERROR_CODE_TEXT kErrorText4000010[] = {
    {0, -1,
     u"利用可能なディスプレイを検出できませんでした。\nマルチディスプレイ環境の場合メインディスプレイを切り替"
     u"えることで、\n解消されることがあります。"},
    {1, -1,
     u"A compatible display was not detected.\nIf you are running multiple monitors, this issue can "
     u"sometimes be solved by changing your main display."},
    {2, -1,
     u"Aucun moniteur compatible détecté.\nDans le cas de bi-écran, il se peut que le problème soit réglé en "
     u"choisissant un autre moniteur principal."},
    {7, -1,
     u"Non è stato rilevato un monitor compatibile.\nIn caso di utilizzo di più monitor, cambiare il monitor "
     u"principale con uno diverso per tentare di risolvere il problema."},
    {6, -1,
     u"Es konnte kein verwendbarer Bildschirm gefunden werden.\nIn einer Umgebung mit mehreren Bildschirmen "
     u"kann dies möglicherweise durch Wechseln des Hauptbildschirms behoben werden."},
    {3, -1,
     u"Monitor compatible no detectado. En caso de estar utilizando varios,\ncambiar el monitor principal a "
     u"otro diferente podría resolver el problema."},
    {12, -1,
     u"Не удалось найти устройство вывода изображения.\nВ случае с несколькими устройствами вывода "
     u"изображения проблема может быть решена путем переключения на основное устройство вывода."},
};
// 4000020: controller disconnected
constexpr ERROR_CODE_TEXT kErrorText4000020[] = {
    {0, -1, u"コントローラーが切断されました。"},
    {1, -1, u"Controller disconnected."},
    {2, -1, u"La manette a été déconnectée."},
    {7, -1, u"Controller non connesso."},
    {6, -1, u"Kein Controller vorhanden."},
    {3, -1, u"Mando no conectado."},
    {12, -1, u"Контроллер отключен."},
};
// 6000000: saving failed
constexpr ERROR_CODE_TEXT kErrorText6000000[] = {
    {0, -1,
     u"セーブデータの保存に失敗しました、以下の要因が考えられます。\n・Steamインストールディレクトリへの書き"
     u"込み権限が無い。\n・Steamインストールディレクトリがあるドライブの残り容量が100MiB未満。"},
    {1, -1,
     u"Failed to save data. This could be due to the following:\n- You do not have permission to save to the "
     u"Steam installation directory.\n- There is less than 100MiB of free space on the drive where your "
     u"Steam installation directory is located."},
    {2, -1,
     u"La sauvegarde des données a échouée.\nCela peut être dû aux problèmes suivants :\n- Vous n'avez pas "
     u"la permission de modifier les données du répertoire d'installation Steam.\n- Le disque dur sur lequel "
     u"se trouve le répertoire d'installation Steam n'a que 100 MiB d'espace libre."},
    {7, -1,
     u"Impossibile effettuare il salvataggio per uno dei seguenti motivi:\n- Non hai i permessi di scrittura "
     u"sul percorso di installazione di Steam.\n- Lo spazio libero sul disco in cui si trova il percorso di "
     u"installazione di Steam è inferiore a 100 MiB."},
    {6, -1,
     u"Speicherdaten konnten nicht erstellt werden. Folgende Gründe kommen dafür infrage:\n- Es besteht "
     u"keine Schreibberechtigung für das Steam-Installationsverzeichnis.\n- Die Speicherkapazität des "
     u"Laufwerks, auf dem sich das Steam-Installationsverzeichnis befindet, beträgt weniger als 100 MiB."},
    {3, -1,
     u"Imposible crear los datos de guardado por una de las siguientes razones:\n- Sin permisos de escritura "
     u"en el directorio de instalación de Steam.\n- Menos de 100 MiB libres en el disco duro donde se "
     u"encuentra el directorio de instalación de Steam."},
    {12, -1,
     u"Не удалось сохранить данные по одной из возможных причин:\n- У вас нет прав на запись в каталог "
     u"установки Steam.\n- Оставшаяся свободная емкость накопителя, содержащего каталог установки Steam, "
     u"составляет менее 100 Мбайт."},
};
// 6000010: loading the save data failed
constexpr ERROR_CODE_TEXT kErrorText6000010[] = {
    {0, -1, u"セーブデータの読み込みに失敗しました。"},
    {1, -1, u"Failed to load save data."},
    {2, -1, u"Échec du chargement des données de sauvegarde."},
    {7, -1, u"Impossibile leggere i dati salvati."},
    {6, -1, u"Speicherdaten konnten nicht geladen werden."},
    {3, -1, u"Imposible leer los datos de guardado."},
    {12, -1, u"Ошибка загрузки данных сохранения."},
};
// 1000100: the store platform's client cannot be reached
constexpr ERROR_CODE_TEXT kErrorText1000100[] = {
    {0, -1,
     u"Steamクライアントに接続できませんでした。\nSteamクライアントを起動してから再度実行してください。"},
    {1, -1, u"Could not connect to the Steam client.\nPlease start the Steam client and try again."},
    {2, -1, u"Impossible de se connecter au client Steam.\nVeuillez lancer le client Steam et réessayer."},
    {7, -1, u"Impossibile connettersi al client di Steam.\nAvvia il client di Steam e riprova."},
    {6, -1,
     u"Es konnte keine Verbindung zum Steam-Client hergestellt werden.\nBitte starte den Steam-Client und "
     u"versuche es erneut."},
    {3, -1,
     u"No se ha podido conectar con el cliente de Steam.\nInicia el cliente de Steam y vuelve a intentarlo."},
    {12, -1, u"Не удалось подключиться к клиенту Steam.\nЗапустите клиент Steam и повторите попытку."},
};

// Builds the id, the array name and the element count from one number, so a list cannot be paired
// with another id's texts. It needs an array named kErrorText followed by that same number.
#define VARO_ERROR_TEXT_LIST(id) \
    { id##u, kErrorText##id, static_cast<uint32_t>(std::size(kErrorText##id)) }
// Ascending text id: bisected.
constexpr ErrorTextList kErrorTextLists[] = {
    VARO_ERROR_TEXT_LIST(1000),    VARO_ERROR_TEXT_LIST(1001),    VARO_ERROR_TEXT_LIST(1002),
    VARO_ERROR_TEXT_LIST(1010),    VARO_ERROR_TEXT_LIST(1020),    VARO_ERROR_TEXT_LIST(1030),
    VARO_ERROR_TEXT_LIST(1000010), VARO_ERROR_TEXT_LIST(1000100), VARO_ERROR_TEXT_LIST(2000020),
    VARO_ERROR_TEXT_LIST(2000022), VARO_ERROR_TEXT_LIST(4000010), VARO_ERROR_TEXT_LIST(4000020),
    VARO_ERROR_TEXT_LIST(6000000), VARO_ERROR_TEXT_LIST(6000010),
};
#undef VARO_ERROR_TEXT_LIST
// A new text list needs the count in the header raised with it, or the build stops here.
static_assert(std::size(kErrorTextLists) == kBuiltinErrorTextCount);

// Verifies at compile time what the lookups assume: ids that can be bisected, and the same set of
// languages in each list, so that a fallback row is there for every text.
consteval bool TextListsWellFormed() {
    // This is the order in which the lists are written, not a numeric one. Lookups scan by
    // language and do not need it; fixing it lets a missing or doubled language be found by a
    // plain comparison.
    constexpr int32_t kOrder[kErrorTextLanguageCount] = {0, 1, 2, 7, 6, 3, 12};
    for (std::size_t i = 0; i < std::size(kErrorTextLists); ++i) {
        // Strictly ascending, so a text id entered twice is rejected as well as one out of place.
        if (i > 0 && kErrorTextLists[i - 1].textId >= kErrorTextLists[i].textId) return false;
        if (kErrorTextLists[i].count != kErrorTextLanguageCount) return false;
        for (uint32_t k = 0; k < kErrorTextLanguageCount; ++k) {
            if (kErrorTextLists[i].entries[k].language != kOrder[k]) return false;
            // The built-in rows are all for variant -1; texts for other variants can come only
            // from the language's file.
            if (kErrorTextLists[i].entries[k].variant != -1) return false;
        }
    }
    return true;
}
static_assert(TextListsWellFormed(), "text lists: ascending ids, seven languages in the fixed order");

// Every code's text id has a list, except text 0 of "ErrorCode_None".
consteval bool EveryCodeHasItsText() {
    for (const ERROR_CODE_INFO& info : kErrorCodes) {
        // Text id 0 has no list by design of the table; ComposeErrorCodeMessage shows the
        // unknown-error text for it.
        if (info.textId == 0) continue;
        bool found = false;
        for (const ErrorTextList& list : kErrorTextLists) found = found || list.textId == info.textId;
        if (!found) return false;
    }
    return true;
}
static_assert(EveryCodeHasItsText());

// The tag and its length below go together: the length counts the 12 characters without the
// terminator, and it is also the distance the header loop skips after a replacement.
constexpr char16_t kCodeTag[] = u"<ERROR_CODE>";
constexpr uint32_t kCodeTagLength = 12;
// Used when neither the code's own text nor the unknown-error text can be found, so that the box
// is not left without a message.
constexpr char16_t kLastResortText[] = u"Unknown error occurred";

// Appends text to out[*length..capacity - 1), keeping room for the terminator.
void AppendText(char16_t* out, uint32_t capacity, uint32_t* length, const char16_t* text) {
    while (*text != 0 && *length + 1 < capacity) out[(*length)++] = *text++;
    // Written even when nothing was appended, so out is terminated after each call; *length must
    // therefore be below capacity on entry. With a capacity of 5 and an empty buffer, "abcdef"
    // leaves "abcd".
    out[*length] = 0;
}

// Appends the number in decimal, padded with zeros to at least 8 digits: 2000022 becomes
// "02000022" and 1010 becomes "00001010". Larger numbers are not shortened.
void AppendNumber8(char16_t* out, uint32_t capacity, uint32_t* length, uint32_t number) {
    // The largest 32-bit number, 4294967295, has 10 digits, which leaves one place for the
    // terminator that AppendText needs in the reordered copy.
    char16_t digits[11] = {};
    int32_t n = 0;
    // The digits come out lowest first, so they are reversed below, and padding added at the end
    // of this array lands at the front of the result. The do loop gives 0 one digit before the
    // padding.
    do {
        digits[n++] = static_cast<char16_t>(u'0' + number % 10u);
        number /= 10u;
    } while (number != 0);
    while (n < 8) digits[n++] = u'0';
    char16_t ordered[11] = {};
    for (int32_t i = 0; i < n; ++i) ordered[i] = digits[n - 1 - i];
    AppendText(out, capacity, length, ordered);
}

// A text shorter than the tag is handled by the comparison itself: its terminator differs from the
// tag's character at that place, so nothing behind the end is read.
bool StartsWithCodeTag(const char16_t* p) {
    for (uint32_t i = 0; i < kCodeTagLength; ++i) {
        if (p[i] != kCodeTag[i]) return false;
    }
    return true;
}

}  // namespace error_texts_detail

// Bisects the rows by name hash and returns null for a code that is not in the table; the caller
// chooses the substitute. The result points at constant data and stays valid for the life of the
// process.
const ERROR_CODE_INFO* FindErrorCodeInfo(uint32_t code) {
    using error_texts_detail::kErrorCodes;
    uint32_t lo = 0;
    uint32_t hi = static_cast<uint32_t>(kErrorCodes.size());
    // The search keeps to the half-open range from lo up to but not including hi. That is why hi
    // becomes mid and not mid - 1, which would skip a row and wrap when mid is 0.
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (kErrorCodes[mid].nameHash == code) return &kErrorCodes[mid];
        if (kErrorCodes[mid].nameHash < code) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return nullptr;
}

// The rows come back in hash order, not in the order of their numbers. count may be null.
const ERROR_CODE_INFO* GetErrorCodeTable(uint32_t* count) {
    if (count != nullptr) *count = static_cast<uint32_t>(error_texts_detail::kErrorCodes.size());
    return error_texts_detail::kErrorCodes.data();
}

// Bisects the lists by text id. For 1020 among the 14 lists the probes are index 7 (1000100), 3
// (1010), 5 (1030) and 4, which matches. An id without a list, such as 0, gives null.
const ErrorTextList* FindBuiltinErrorTextList(uint32_t textId) {
    using error_texts_detail::kErrorTextLists;
    uint32_t lo = 0;
    uint32_t hi = static_cast<uint32_t>(std::size(kErrorTextLists));
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (kErrorTextLists[mid].textId == textId) return &kErrorTextLists[mid];
        if (kErrorTextLists[mid].textId < textId) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return nullptr;
}

// language and variant are read and written: when the English row has to stand in, they are
// changed to English and -1, so a caller that passes the same variables on gets its next texts in
// English too. They stay as they were on an exact match and when null is returned.
const char16_t* FindBuiltinErrorText(uint32_t textId, int32_t* language, int32_t* variant) {
    const ErrorTextList* list = FindBuiltinErrorTextList(textId);
    if (list == nullptr || language == nullptr || variant == nullptr) return nullptr;
    for (uint32_t i = 0; i < list->count; ++i) {
        const ERROR_CODE_TEXT& entry = list->entries[i];
        // Both values have to match. As the built-in rows carry only variant -1, a request for
        // variant 0 goes on to the English row below.
        if (entry.language == *language && entry.variant == *variant) return entry.text;
    }
    for (uint32_t i = 0; i < list->count; ++i) {
        const ERROR_CODE_TEXT& entry = list->entries[i];
        if (entry.language == kErrorLangEnglish) {
            *language = kErrorLangEnglish;
            *variant = -1;
            return entry.text;
        }
    }
    return nullptr;
}

// Fills out in two steps: first the message, from the file or the built-in texts, then the caption
// and, for a fatal code, the number line in front of it. The message is settled first because its
// lookup may switch language and variant to English, and the frame then follows it. A fatal
// 2000022 in English reads "ERROR CODE E-02000022", a line break and the text about video memory.
void ComposeErrorCodeMessage(uint32_t code, bool fatal, int32_t language, int32_t variant,
                             ErrorTextFileLookupFn fileLookup, ErrorCodeMessage* out) {
    using namespace error_texts_detail;
    if (out == nullptr) return;
    *out = ErrorCodeMessage{};
    // The code is kept as passed in, even when the table does not know it and the number and text
    // below are those of ErrorCode_Unknown.
    out->code = code;
    out->fatal = fatal;

    const ERROR_CODE_INFO* unknown = FindErrorCodeInfo("ErrorCode_Unknown"_h);
    const ERROR_CODE_INFO* info = FindErrorCodeInfo(code);
    // An unlisted code is reported with the number 99999999 and text 1010.
    if (info == nullptr) info = unknown;
    out->number = info->number;
    out->textId = info->textId;

    // The message: the language's file first, then the built-in texts.
    char16_t message[kErrorMessageCapacity] = {};
    bool fromFile = false;
    // Text id 0 means the code has no text of its own, so the file is not asked.
    if (info->textId != 0 && fileLookup != nullptr) {
        const char* utf8 = fileLookup(MakeErrorTextKey(info->textId));
        // An empty text in the file converts to 0 units and counts as absent, so the built-in text
        // is used instead of a blank message.
        fromFile = utf8 != nullptr && ConvertUtf8ToUtf16(utf8, message, kErrorMessageCapacity) > 0;
    }
    if (!fromFile) {
        const char16_t* text = FindBuiltinErrorText(info->textId, &language, &variant);
        // Reached for ErrorCode_None, whose text id 0 has no list. The failed lookup left the
        // language alone, so the unknown-error text still comes in the language asked for;
        // out->number and out->textId stay 0.
        if (text == nullptr) text = FindBuiltinErrorText(unknown->textId, &language, &variant);
        if (text == nullptr) text = kLastResortText;
        uint32_t length = 0;
        AppendText(message, kErrorMessageCapacity, &length, text);
    }

    // The frame of the box always comes from the built-in texts, in the report's language.
    uint32_t length = 0;
    // Only a fatal report shows the code number; a warning's text is the message alone.
    if (fatal) {
        const char16_t* caption =
            FindBuiltinErrorText(FindErrorCodeInfo("ErrorCode_Text_AppEnd"_h)->textId, &language, &variant);
        // Uses the language as the message and caption lookups left it, so the parts of the box
        // taken from the built-in texts agree.
        const char16_t* header = FindBuiltinErrorText(FindErrorCodeInfo("ErrorCode_Text_ErrorCode"_h)->textId,
                                                      &language, &variant);
        out->caption = caption != nullptr ? caption : u"";
        bool replaced = false;
        // Copies the header one character at a time and puts the padded number in place of the
        // first tag; a second tag would be copied as it stands. A missing header leaves just the
        // line break before the message.
        for (const char16_t* p = header != nullptr ? header : u""; *p != 0;) {
            if (!replaced && StartsWithCodeTag(p)) {
                AppendNumber8(out->text, kErrorMessageCapacity, &length, info->number);
                p += kCodeTagLength;
                replaced = true;
            } else {
                // AppendText takes a terminated string, so the single character is wrapped in one;
                // this keeps the capacity check in one place.
                const char16_t one[2] = {*p++, 0};
                AppendText(out->text, kErrorMessageCapacity, &length, one);
            }
        }
        AppendText(out->text, kErrorMessageCapacity, &length, u"\n");
    } else {
        const char16_t* caption =
            FindBuiltinErrorText(FindErrorCodeInfo("ErrorCode_Text_AppWarn"_h)->textId, &language, &variant);
        out->caption = caption != nullptr ? caption : u"";
    }
    // The message goes last and the buffer has the same capacity as the message alone, so when
    // header and message do not fit together it is the end of the message that is cut.
    AppendText(out->text, kErrorMessageCapacity, &length, message);
    // Reports the language actually used, which is English if any lookup above had to fall back.
    out->language = language;
    out->variant = variant;
}

// Decodes UTF-8 into a terminated UTF-16 string and returns its length in units without the
// terminator. Null text counts as empty. Malformed input does not stop it: each bad sequence
// becomes U+FFFD. When the buffer is full, the result is cut between characters, never inside a
// surrogate pair.
uint32_t ConvertUtf8ToUtf16(const char* text, char16_t* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    uint32_t written = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0) {
        // This value stands when none of the lead-byte patterns below matches.
        uint32_t cp = 0xFFFD;
        uint32_t extra = 0;
        // The smallest code point that needs a sequence of this length; anything below it was
        // encoded with more bytes than necessary and is replaced further down.
        uint32_t min = 0;
        if (p[0] < 0x80) {
            cp = p[0];
        } else if ((p[0] & 0xE0) == 0xC0) {
            cp = p[0] & 0x1Fu, extra = 1, min = 0x80;
        } else if ((p[0] & 0xF0) == 0xE0) {
            cp = p[0] & 0x0Fu, extra = 2, min = 0x800;
        } else if ((p[0] & 0xF8) == 0xF0) {
            cp = p[0] & 0x07u, extra = 3, min = 0x10000;
        }
        // Counts the bytes this step consumes. It is at least 1, so the loop always moves on, even
        // over an invalid byte.
        uint32_t used = 1;
        if (p[0] >= 0x80 && extra == 0) {
            cp = 0xFFFD;  // a stray continuation byte or an invalid lead byte
        } else {
            for (uint32_t k = 1; k <= extra; ++k) {
                // The byte that breaks a sequence is not consumed, as it may start the next
                // character: E3 81 41 gives U+FFFD for the first two bytes and then "A".
                if ((p[k] & 0xC0) != 0x80) {  // also stops at the terminator
                    cp = 0xFFFD;
                    extra = k - 1;
                    break;
                }
                // Each continuation byte adds 6 bits: C3 A9 starts with 3 and becomes (3 << 6) |
                // 0x29, which is U+00E9.
                cp = (cp << 6) | (p[k] & 0x3Fu);
                used = k + 1;
            }
            // Rejects sequences that are well formed but not allowed: C0 80 decodes to 0, below
            // its minimum of 0x80, and ED A0 80 decodes to the surrogate 0xD800. Each gives a
            // single U+FFFD for the whole sequence.
            if (cp != 0xFFFD && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) cp = 0xFFFD;
        }
        const uint32_t units = cp >= 0x10000 ? 2 : 1;
        // The extra 1 keeps room for the terminator. Stopping here, and not skipping to a shorter
        // character, makes the output a true beginning of the text.
        if (written + units + 1 > capacity) break;
        if (units == 2) {
            // A code point above 0xFFFF is split into two halves of 10 bits: U+1F600 less 0x10000
            // is 0xF600, giving 0xD83D and 0xDE00.
            out[written++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(cp);
        }
        p += used;
    }
    out[written] = 0;
    return written;
}

// The reverse of ConvertUtf8ToUtf16 under the same rules: null text counts as empty, the result is
// terminated, the returned length is in bytes without the terminator, and a full buffer cuts
// between characters.
uint32_t ConvertUtf16ToUtf8(const char16_t* text, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    uint32_t written = 0;
    const char16_t* p = text != nullptr ? text : u"";
    while (*p != 0) {
        uint32_t cp = *p++;
        // p already points at the following unit, which can be looked at because a high surrogate
        // at the end is followed by the terminator, and that is no low surrogate.
        if (cp >= 0xD800 && cp <= 0xDBFF && *p >= 0xDC00 && *p <= 0xDFFF) {
            // Joins the pair and consumes its second unit: 0xD83D and 0xDE00 give 0x10000 + 0xF400
            // + 0x200, which is U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*p++ - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form; U+FFFD is written as three
            // bytes instead.
            cp = 0xFFFD;
        }
        // The character is encoded here first, so that its full length is known before anything is
        // written to out.
        char bytes[4];
        uint32_t n = 0;
        if (cp < 0x80) {
            bytes[n++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
            bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Three bytes hold 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
            bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
            bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
        // Either all bytes of the character and the terminator fit, or it is left out whole: a
        // two-byte character needs a capacity of at least 3.
        if (written + n + 1 > capacity) break;
        for (uint32_t k = 0; k < n; ++k) out[written++] = bytes[k];
    }
    out[written] = 0;
    return written;
}

}  // namespace varo
