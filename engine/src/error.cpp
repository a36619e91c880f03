/*
 * Turns each engine Error code into the Russian text shown to the user; kNone gives an empty
 * string.
 */
#include "engine/error.h"

namespace velarin {

// Every result is a string literal, so the text lives for the whole program and is never freed by
// the caller.
const char* errorMessage(Error error) {
  switch (error) {
    case Error::kNone:
      return "";
    case Error::kOutOfMemory:
      return "Недостаточно памяти для обработки звука.";
    case Error::kBadSize:
      return "Длина преобразования должна быть степенью двойки.";
    case Error::kBadRate:
      return "Неверная частота дискретизации звука.";
    case Error::kBadTempo:
      return "Темп должен быть положительным числом.";
    case Error::kTooLong:
      return "Звук слишком длинный для обработки.";
    case Error::kBadChannels:
      return "Каналы звука должны быть одной длины.";
    case Error::kCropTooShort:
      return "Оставьте не менее 0,03 секунды: конец должен находиться после начала.";
    case Error::kCropSilent:
      return "В выбранном участке почти нет звука. Передвиньте начало к удару или выберите другой файл.";
    case Error::kBadBell:
      return "Нет такого встроенного колокола.";
    case Error::kSilentFragment:
      // Adjacent literals join into one message.
      return "В выбранном фрагменте нет слышимого звука. Проверьте начало фрагмента и выберите участок с ударом "
             "колокола.";
    case Error::kNoStrikes:
      return "Удары не найдены. Прослушайте выбранный участок, увеличьте чувствительность до 85–100% и повторите "
             "разбор. Если слышен только гул — выберите участок с началом удара. Для своих колоколов сначала загрузите "
             "сэмплы и выберите «Мой текущий набор».";
  }
  // Reached only for a value outside the listed enumerators, which gets a general processing-error
  // message.
  return "Ошибка обработки звука.";
}

}  // namespace velarin
