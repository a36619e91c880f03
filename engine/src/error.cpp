#include "engine/error.h"

namespace velarin {

const char* errorMessage(Error error) {
  switch (error) {
    case Error::none:
      return "";
    case Error::outOfMemory:
      return "Недостаточно памяти для обработки звука.";
    case Error::badSize:
      return "Длина преобразования должна быть степенью двойки.";
    case Error::badRate:
      return "Неверная частота дискретизации звука.";
    case Error::badTempo:
      return "Темп должен быть положительным числом.";
    case Error::tooLong:
      return "Звук слишком длинный для обработки.";
    case Error::badChannels:
      return "Каналы звука должны быть одной длины.";
    case Error::cropTooShort:
      return "Оставьте не менее 0,03 секунды: конец должен находиться после начала.";
    case Error::cropSilent:
      return "В выбранном участке почти нет звука. Передвиньте начало к удару или выберите другой файл.";
    case Error::badBell:
      return "Нет такого встроенного колокола.";
    case Error::noStrikes:
      return "Удары не найдены. Прослушайте выбранный участок, увеличьте чувствительность до 85–100% и повторите "
             "разбор. Если слышен только гул — выберите участок с началом удара. Для своих колоколов сначала загрузите "
             "сэмплы и выберите «Мой текущий набор».";
  }
  return "Ошибка обработки звука.";
}

}  // namespace velarin
