local parts = {}
for w in string.gmatch('a b c', '%a+') do parts[#parts + 1] = w:upper() end
joined = table.concat(parts, ',')
packed = string.format('%5.2f %d %q', 1.5, 3, 'q')
bits = bit32.band(0xFF, 0x0F)
INCLUDE('other.lua')
function main() return joined, packed end
